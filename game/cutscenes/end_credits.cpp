/*
 * Runs the end credits as a chain of timed steps. `ready` loads the logos, makes everything
 * transparent, moves the fade rectangle to the parent and takes step 0; next_step then starts the
 * one-shot timer whose timeout takes the next step. The last step fades the rectangle to full, and
 * the end of that fade, not the timer, calls `finish`. That opens the main menu, unloads the level
 * and frees the credits, while the rectangle lives on in the parent to uncover the menu.
 */
#include "game/cutscenes/end_credits.hpp"

#include <functional>

#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/cutscenes/full_fade.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/global.hpp"
#include "game/state/loader_calls.hpp"

namespace sb::game {

namespace {

constexpr const char* END_CREDITS_TITLE_LOGO = "assets/ui/logo_title.png";
constexpr const char* END_CREDITS_STUDIO_LOGO = "assets/ui/logo_studio.png";
constexpr const char* END_CREDITS_TEXT_COLOR = "#e6e4f0";
constexpr const char* END_CREDITS_OUTLINE_COLOR = "#0b0a12";
constexpr const char* END_CREDITS_HEADING_TAG = "[color=#e0b86bff]";
constexpr const char* END_CREDITS_FADE_COLOR = "#0b0a12";
constexpr int END_CREDITS_LINE = 16;  // px per line of the font

// `count` keys "<prefix>1" to "<prefix><count>", one a line.
std::string end_credits_numbered(const std::string& prefix, int from, int count) {
    // Goes from `from` to `from + count - 1` with breaks only between the lines: from 1 with a
    // count of 4 gives four lines and three breaks.
    std::string out;
    for (int i = from; i < from + count; ++i) {
        if (i > from) out += "\n";
        out += tr(prefix + std::to_string(i));
    }
    return out;
}

// The page with its first line, the heading, in gold.
std::string end_credits_markup(const std::string& text) {
    // Only the first line is gold, so the second heading on page 5 stays in the text colour. A
    // text without a break is all heading; otherwise `rest` begins with the break itself.
    const size_t end = text.find('\n');
    const std::string heading = text.substr(0, end);
    const std::string rest = end == std::string::npos ? std::string() : text.substr(end);
    return std::string(END_CREDITS_HEADING_TAG) + heading + "[/color]" + rest;
}

int end_credits_line_count(const std::string& text) {
    int lines = 1;
    for (char c : text)
        if (c == '\n') ++lines;
    return lines;
}

sb::Label* end_credits_label(sb::Node2D& parent, const char* name) {
    auto* label = parent.add<sb::Label>(name);
    label->font_color = Color::hex(END_CREDITS_TEXT_COLOR);
    // The level goes on below the text: an outline keeps it readable over sky and stone.
    label->outline_size = 1;
    label->outline_color = Color::hex(END_CREDITS_OUTLINE_COLOR);
    label->modulate.a = 0.0f;
    return label;
}

}  // namespace

EndCredits::EndCredits() : Node2D("end_credits") {
    set_process_mode(ProcessMode::Pausable);
    z_index = CREDITS_Z;
}

std::string EndCredits::page_text(int page) {
    switch (page) {
        case 0:
            return tr("credits_created");
        case 1:
            return tr("credits_music");
        case 2:
            return tr("credits_illustrations");
        case 3:
            return tr("credits_thanks") + "\n\n" +
                   end_credits_numbered("credits_thanks", 1, THANKS_LINES);
        case 4:
            return tr("credits_engine");
        case 5:
            return tr("credits_shaders") + "\n\n" + tr("credits_shaders1") + "\n\n\n" +
                   tr("credits_fonts") + "\n\n" +
                   end_credits_numbered("credits_fonts", 1, FONT_LINES);
        case 6:
            return tr("credits_sounds") + "\n\n" +
                   end_credits_numbered("credits_sfx", 1, SOUND_LINES);
        case 7:
            return tr("credits_quorvel") + " " + Global::get().years;
        default:
            return "";
    }
}

void EndCredits::ready() {
    // The textures come from a service of the tree, so they are loaded here and not in
    // build_end_credits, where the scene has no tree yet.
    if (tree()) {
        auto& textures = tree()->service<sb::TextureRegistry>();
        const auto& data = Global::get().resources().data_dir();
        if (sb::Sprite2D* logo = logo_tandrel.get())
            logo->texture = textures.load((data / END_CREDITS_TITLE_LOGO).string());
        if (sb::Sprite2D* logo = logo_quorvel.get())
            logo->texture = textures.load((data / END_CREDITS_STUDIO_LOGO).string());
    }
    if (sb::Sprite2D* logo = logo_tandrel.get()) {
        logo->modulate.a = 0.0f;
        logo->position = {};
    }
    if (sb::Sprite2D* logo = logo_quorvel.get()) logo->modulate.a = 0.0f;
    if (sb::Label* label = credits_label.get()) label->modulate.a = 0.0f;
    if (sb::Label* label = version_label.get()) label->modulate.a = 0.0f;
    if (FullFade* rect = full_fade.get()) rect->modulate.a = 0.0f;
    move_fade_to_parent();
    if (sb::Timer* t = timer.get()) {
        t->one_shot = true;
        t->timeout.connect(this, [this] { next_step(); });
    }
    next_step();
}

void EndCredits::move_fade_to_parent() {
    FullFade* rect = full_fade.get();
    sb::Node* above = parent();
    if (!rect || !above || rect->parent() != this) return;
    // Read before the move and set again after it, since a position counts from the parent and the
    // rectangle would otherwise jump. remove_child gives up ownership and add_child takes it;
    // `full_fade` still points at the same node.
    const Vec2 at = rect->global_position();
    std::unique_ptr<sb::Node> owned = remove_child(rect);
    above->add_child(std::move(owned));
    rect->set_global_position(at);
    rect->shown_with = sb::Handle<sb::Node2D>(this);
}

void EndCredits::exit_tree() {
    // Every way out but the normal end leaves the rectangle behind in the parent: it goes with
    // the credits. At the end it is fading in over the main menu and frees itself.
    FullFade* rect = full_fade.get();
    if (rect && rect->parent() != this && !rect->is_fading_in() && !rect->is_queued_for_deletion())
        rect->queue_free();
}

void EndCredits::fade(sb::Node2D* node, float to, double seconds, std::function<void()> then) {
    // Without a node or a tree no tween is made and `then` is not called. The tween holds a handle
    // instead of the pointer, so its steps do nothing once the node is gone.
    if (!node || !tree()) return;
    sb::Handle<sb::Node2D> target(node);
    auto tween = create_tween();
    tween->tween_property<float>([target] { return target ? target->modulate.a : 0.0f; },
                                 [target](float a) {
                                     if (sb::Node2D* n = target.get()) n->modulate.a = a;
                                 },
                                 to, seconds);
    if (then) tween->tween_callback(std::move(then));
}

// Steps fall at 0, 1 and 3 s, then every 3 s: step 2 shows page 0, steps 3 to 9 bring pages 1 to 7
// up to 24 s, step 10 comes at 27 s and step 11 at 30 s, whose 2 s fade ends the credits at 32 s.
// `wait` counts from the start of a step, so the step's own fades run inside it.
void EndCredits::next_step() {
    if (finished_) return;
    double wait = CREDIT_DURATION;
    switch (step_) {
        case 0:
            fade(logo_tandrel.get(), 1.0f, SLOW_FADE_DURATION);
            wait = SLOW_FADE_DURATION;
            break;
        case 1:
            if (sb::Sprite2D* logo = logo_tandrel.get(); logo && tree()) {
                sb::Handle<sb::Sprite2D> target(logo);
                create_tween()
                    ->tween_property<float>([target] { return target ? target->position.y : 0.0f; },
                                            [target](float y) {
                                                if (sb::Sprite2D* s = target.get())
                                                    s->position.y = y;
                                            },
                                            LOGO_RISE_Y, LOGO_MOVE_DURATION)
                    .set_trans(sb::Trans::Quad)
                    .set_ease(sb::Ease::InOut);
            }
            wait = LOGO_MOVE_DURATION;
            break;
        case 2:
            show_page();
            break;
        case 10:
            fade(credits_label.get(), 0.0f, SLOW_FADE_DURATION);
            fade(logo_quorvel.get(), 1.0f, SLOW_FADE_DURATION);
            break;
        case 11: {
            sb::Handle<sb::Node> self(this);
            // The handle is tested before `this` is used, in case the credits are gone by then.
            fade(full_fade.get(), 1.0f, END_FADE_DURATION, [this, self] {
                if (self) finish();
            });
            wait = END_WAIT;
            break;
        }
        default: {
            // Steps 3 to 9: the page goes, then the next comes.
            if (step_ > 9) return;
            sb::Handle<sb::Node> self(this);
            // The text changes only once the label is transparent. Out and in take 0.5 s each,
            // which leaves the page 2 s in full view before the next step.
            fade(credits_label.get(), 0.0f, FADE_DURATION, [this, self] {
                if (self) show_page();
            });
            break;
        }
    }
    ++step_;
    if (sb::Timer* t = timer.get()) t->start(wait);
}

void EndCredits::show_page() {
    const std::string text = page_text(page_);
    if (sb::Label* label = credits_label.get()) {
        label->text = end_credits_markup(text);
        // A page taller than the text area closes its lines up a pixel.
        const int lines = end_credits_line_count(text);
        label->line_spacing = lines * END_CREDITS_LINE > static_cast<int>(TEXT_HEIGHT) ? -1 : 0;
    }
    const bool first = page_ == 0;
    ++page_;
    fade(credits_label.get(), 1.0f, first ? SLOW_FADE_DURATION : FADE_DURATION);
    // In speedrun mode the version comes in with page 0 and is not faded out again; the
    // full-screen fade covers it at the end.
    if (first && Global::get().speedrun_mode) {
        if (sb::Label* label = version_label.get()) label->text = "v" + Global::get().version;
        fade(version_label.get(), 1.0f, SLOW_FADE_DURATION);
    }
}

void EndCredits::finish() {
    if (finished_) return;
    // Set first, so that a call back into `finish` or `next_step` during the loader calls below
    // does nothing.
    finished_ = true;
    if (sb::Timer* t = timer.get()) t->stop();
    // The menu has to be open before fade_in starts to uncover the screen. fade_in also marks the
    // rectangle as fading, which keeps exit_tree from freeing it when the credits go.
    if (auto* menus = as_calls<MenuLoaderCalls>(menu_loader)) menus->end_credits_to_main();
    if (FullFade* rect = full_fade.get()) rect->fade_in();
    if (LevelLoaderCalls* levels = level_loader_of(*this)) levels->unload_level();
    if (!is_queued_for_deletion()) queue_free();
}

std::unique_ptr<sb::Node> build_end_credits() {
    auto scene = std::make_unique<EndCredits>();
    EndCredits& c = *scene;
    // The origin sits at (224, 128), so the children's positions run from -224 to 224 across and
    // from -128 to 128 down.
    c.position = {EndCredits::SCREEN_WIDTH / 2.0f, EndCredits::SCREEN_HEIGHT / 2.0f};

    auto* title = c.add<sb::Sprite2D>("logo_tandrel");
    title->modulate.a = 0.0f;
    c.logo_tandrel = title;

    auto* studio = c.add<sb::Sprite2D>("logo_quorvel");
    studio->position = {0.0f, EndCredits::STUDIO_LOGO_Y};
    studio->scale = {EndCredits::STUDIO_LOGO_SCALE, EndCredits::STUDIO_LOGO_SCALE};
    studio->modulate.a = 0.0f;
    c.logo_quorvel = studio;

    sb::Label* text = end_credits_label(c, "credits_label");
    text->position = {-EndCredits::SCREEN_WIDTH / 2.0f, EndCredits::TEXT_TOP};
    text->size = {EndCredits::SCREEN_WIDTH, EndCredits::TEXT_HEIGHT};
    text->horizontal_alignment = HorizontalAlignment::Center;
    text->vertical_alignment = VerticalAlignment::Center;
    c.credits_label = text;

    sb::Label* version = end_credits_label(c, "version_label");
    const float half_width = EndCredits::SCREEN_WIDTH / 2.0f;
    // The box runs from x 0 to 220 and starts at y -124; aligned right, the text ends 4 px from
    // the screen's edge.
    version->position = {0.0f, -EndCredits::SCREEN_HEIGHT / 2.0f + EndCredits::VERSION_MARGIN};
    version->size = {half_width - EndCredits::VERSION_MARGIN, static_cast<float>(END_CREDITS_LINE)};
    version->horizontal_alignment = HorizontalAlignment::Right;
    c.version_label = version;

    auto* rect = c.add<FullFade>("full_fade");
    rect->position = {-EndCredits::SCREEN_WIDTH / 2.0f, -EndCredits::SCREEN_HEIGHT / 2.0f};
    rect->size = {EndCredits::SCREEN_WIDTH, EndCredits::SCREEN_HEIGHT};
    rect->color = Color::hex(END_CREDITS_FADE_COLOR);
    rect->modulate.a = 0.0f;
    rect->z_index = EndCredits::FADE_Z;
    // Absolute, so the rectangle stays at FADE_Z both under the credits and under the parent it
    // moves to; a relative order would add the credits' own 60 at first.
    rect->z_as_relative = false;
    c.full_fade = rect;

    auto* t = c.add<sb::Timer>("timer");
    t->one_shot = true;
    c.timer = t;
    return scene;
}

}  // namespace sb::game
