/*
 * Runs one level's shared furniture: the digit counters, the level timer, the mirroring and
 * swapping of the two player starts, and the preview state. build_ui creates the counters and
 * timers and keeps handles to them; ready then gives them textures and time limits, so build_ui
 * has to come first for them to receive either. Mirror and swap calls set their flag and send
 * their signal at once, but the spawn points move in a deferred step, or wait in a list until the
 * node is ready. Handles are tested before use, so a level lacking a counter, timer or layout
 * skips that part.
 */
#include "game/level/general_level_controller.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "game/level/level_tile_body.hpp"
#include "game/level/player_spawn_point.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/level_hooks.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

namespace {

constexpr const char* LEVEL_ICON_PATH = "assets/ui/level_icon.png";
constexpr const char* RETRY_ICON_PATH = "assets/ui/retry_icon.png";
constexpr const char* LEVEL_TIMER_SCENE = "scenes/level_timer";
constexpr const char* SPEEDRUN_TIMER_SCENE = "scenes/levels/speedrun_timer";

const sb::Color PANEL_EDGE = sb::Color::hex("#0b0a12");
const sb::Color PANEL_FILL = sb::Color::hex("#2a2742");
constexpr sb::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr sb::Color CLEAR{1.0f, 1.0f, 1.0f, 0.0f};

// Keeps red, green and blue, so a fade towards the result changes only the opacity and not the
// tint.
sb::Color transparent(sb::Color c) {
    c.a = 0.0f;
    return c;
}

// Animates a colour field of a node from its value when the step starts to `to`.
template <class N>
void blend_color(sb::Tween& tween, sb::Handle<N> node, sb::Color N::*field, sb::Color to,
                 double seconds) {
    // The start colour and its flag live on the heap because the lambda's own captures are const,
    // and so that copies of it share one start. The colour is read on the first step, not when the
    // tween is built, so a change made in between is not undone by a jump.
    auto from = std::make_shared<sb::Color>();
    auto started = std::make_shared<bool>(false);
    tween.tween_method<float>(
        [node, field, from, started, to](float t) {
            // The node may be freed while the tween still runs; the handle then yields null and
            // the step does nothing.
            N* n = node.get();
            if (!n) return;
            if (!*started) {
                *from = n->*field;
                *started = true;
            }
            n->*field = sb::lerp(*from, to, t);
        },
        0.0f, 1.0f, seconds);
}

}  // namespace

GeneralLevelController::GeneralLevelController() : Node2D("general_level_controller") {}

void GeneralLevelController::ready() {
    add_to_group("level_layout");
    load_textures();
    set_timer();
    if (hide_tiles) {
        if (auto* layout = level_layout.get()) {
            layout->visible = false;
            // Hiding the layout does not by itself stop it from colliding, so the collisions are
            // switched off separately.
            if (auto* body = dynamic_cast<LevelTileBody*>(layout))
                set_tile_collisions(*body, false);
        }
        if (forest_colors) apply_forest_colors();
    }
    if (hide_UI && UI) UI->visible = false;
    // Mirror and swap asked for before the level entered move the spawn points now.
    auto steps = std::move(pending_spawn_steps_);
    // The list is moved into a local first because defer_spawn_step can push to
    // pending_spawn_steps_, which must not grow while it is being looped over.
    pending_spawn_steps_.clear();
    for (auto& step : steps) defer_spawn_step(std::move(step));
}

void GeneralLevelController::build_ui() {
    constexpr float AXIS = PICTURE_WIDTH * 0.5f;
    auto* ui = add<sb::Node2D>("UI");
    // The UI hangs on the mirror axis so that flipping it back keeps the counters in place.
    ui->position = {AXIS, 0.0f};
    ui->z_index = 50;
    UI = ui;
    // Callers give x in picture coordinates; subtracting the axis makes it relative to the UI
    // node. A panel at x = 4 thus gets the local x 4 - AXIS and still appears at 4.
    auto place = [&](sb::Node2D* n, float x, float y) { n->position = {x - AXIS, y}; };
    auto panel = [&](const char* name, float x, float y, float w, float h, sb::Color c) {
        auto* r = ui->add<sb::ColorRect>(name, sb::Vec2{w, h}, c);
        place(r, x, y);
        return r;
    };
    auto sprite = [&](const char* name, float x, float y, int frames) {
        auto* s = ui->add<sb::Sprite2D>(name);
        place(s, x, y);
        s->centered = false;
        s->hframes = frames;
        return s;
    };
    // Widths follow the digit size. With digits 4 wide, the level panel's edge is 10 + 3 * 4 + 4 =
    // 26 wide and its fill 24, leaving a one-pixel border on both sides; the digits start at 16,
    // 20 and 24.
    const float step = numbers_font.digit_size.x;

    // Level counter, top left: icon and three digits.
    level_counter_color_rects[0] =
        panel("LevelCounterEdge", 4, 4, 10 + 3 * step + 4, 13, PANEL_EDGE);
    level_counter_color_rects[1] =
        panel("LevelCounterFill", 5, 5, 10 + 3 * step + 2, 11, PANEL_FILL);
    level_other_numbers.emplace_back(sprite("LevelIcon", 7, 7, 1));
    for (size_t i = 0; i < level_numbers.size(); ++i)
        level_numbers[i] =
            sprite("LevelNumber", 16 + step * static_cast<float>(i), 7, DigitFont::FRAMES);

    // Retry counter, top right: icon and five digits.
    const float retry_width = 10 + 5 * step + 4;
    // Anchored from the right, so a wider digit font grows the panel to the left and the margin of
    // 4 stays.
    const float retry_x = PICTURE_WIDTH - 4 - retry_width;
    retry_counter_color_rects[0] =
        panel("RetryCounterEdge", retry_x, 4, retry_width, 13, PANEL_EDGE);
    retry_counter_color_rects[1] =
        panel("RetryCounterFill", retry_x + 1, 5, retry_width - 2, 11, PANEL_FILL);
    retry_icon = sprite("RetryIcon", retry_x + 3, 7, 1);
    for (size_t i = 0; i < retry_numbers.size(); ++i)
        retry_numbers[i] = sprite("RetryNumber", retry_x + 12 + step * static_cast<float>(i), 7,
                                  DigitFont::FRAMES);

    update_level_label("000");
    update_retry_label("00000");

    // Without a builder for this scene the timer handle stays empty, level_timer() returns null,
    // and the timer methods do nothing.
    if (has_scene_builder(LEVEL_TIMER_SCENE)) {
        if (auto t = instantiate_scene(LEVEL_TIMER_SCENE)) {
            sb::Node* node = ui->add_child(std::move(t));
            timer = node;
            // A second handle to the same node, used for fading; it is empty when the timer is not
            // a Node2D.
            timer_bar = dynamic_cast<sb::Node2D*>(node);
        }
    }
    if (has_scene_builder(SPEEDRUN_TIMER_SCENE)) {
        if (auto s = instantiate_scene(SPEEDRUN_TIMER_SCENE))
            speedrun_timer = ui->add_child(std::move(s));
    }
}

void GeneralLevelController::load_textures() {
    numbers_font.texture = level_texture(*this, DigitFont::PATH);
    for (auto& s : level_numbers)
        if (s) s->texture = numbers_font.texture;
    for (auto& s : retry_numbers)
        if (s) s->texture = numbers_font.texture;
    for (auto& s : level_other_numbers)
        if (s) s->texture = level_texture(*this, LEVEL_ICON_PATH);
    if (retry_icon) retry_icon->texture = level_texture(*this, RETRY_ICON_PATH);
}

LevelTimerInterface* GeneralLevelController::level_timer() const {
    return dynamic_cast<LevelTimerInterface*>(timer.get());
}

void GeneralLevelController::set_timer() {
    LevelTimerInterface* t = level_timer();
    if (!t) return;
    // A disabled timer is told so and never receives limits.
    if (disable_timer) {
        t->set_disable_timer(true);
        return;
    }
    const Global& g = Global::get();
    double limit = time + (g.mobile ? mobile_extra_time : 0.0);
    // The second value is the limit raised by extra_time per cent. With time 10, mobile_extra_time
    // 2 on a phone and extra_time 50, the call is initialize(12, 18).
    t->initialize(limit, limit * (1.0 + static_cast<double>(g.extra_time) / 100.0));
}

// --- mirror and swap -------------------------------------------------------------------------

std::array<PlayerSpawnPoint*, 2> GeneralLevelController::spawn_points() const {
    // Takes the first two matching direct children in child order. Slots without a match stay
    // null, which callers must check.
    std::array<PlayerSpawnPoint*, 2> out{nullptr, nullptr};
    size_t found = 0;
    for (const auto& c : children()) {
        if (found == 2) break;
        if (!c->is_in_group("spawner")) continue;
        if (auto* sp = dynamic_cast<PlayerSpawnPoint*>(c.get())) out[found++] = sp;
    }
    return out;
}

void GeneralLevelController::defer_spawn_step(std::function<void()> step) {
    if (!is_inside_tree() || !is_ready()) {
        pending_spawn_steps_.push_back(std::move(step));
        return;
    }
    // The step captures a raw `this`, so the handle is tested when the deferred call runs, in case
    // the controller was freed meanwhile.
    sb::Handle<sb::Node> self(this);
    tree()->call_deferred([self, step = std::move(step)] {
        if (self) step();
    });
}

void GeneralLevelController::exchange_spawn_points() {
    auto sp = spawn_points();
    // Exchanging is its own inverse: a mirror and a swap together cancel out. Starts at x = 40 and
    // 200 become 200 and 40, then 40 and 200 again. With only one spawn point nothing moves.
    if (sp[0] && sp[1]) std::swap(sp[0]->position, sp[1]->position);
}

void GeneralLevelController::mirror_spawn_points(bool on) {
    for (PlayerSpawnPoint* sp : spawn_points()) {
        if (!sp) continue;
        if (on)
            sp->mirror();
        else
            sp->unmirror();
    }
}

void GeneralLevelController::mirror() {
    mirrored = true;
    if (auto* root = dynamic_cast<sb::Node2D*>(parent())) root->scale.x = -1.0f;
    // The UI sits below the flipped root, so a second flip cancels the first and the digits stay
    // readable.
    if (UI) UI->scale.x = -1.0f;
    defer_spawn_step([this] {
        // Exchanging keeps the left hand's character starting on the left of the screen.
        if (!charas_souldnt_swap_on_mirror) exchange_spawn_points();
        // Runs after the exchange, so each point mirrors from its new position.
        mirror_spawn_points(true);
    });
    // Listeners see the new flag and scale here, but the spawn points have yet to move.
    called_mirror_or_swap.emit();
}

void GeneralLevelController::unmirror() {
    mirrored = false;
    if (auto* root = dynamic_cast<sb::Node2D*>(parent())) root->scale.x = 1.0f;
    if (UI) UI->scale.x = 1.0f;
    defer_spawn_step([this] {
        // Read when the step runs, not when unmirror is called. It must hold the same value as it
        // did for mirror, or the exchange is not undone.
        if (!charas_souldnt_swap_on_mirror) exchange_spawn_points();
        mirror_spawn_points(false);
    });
    called_mirror_or_swap.emit();
}

void GeneralLevelController::swap() {
    swapped = true;
    defer_spawn_step([this] { exchange_spawn_points(); });
    called_mirror_or_swap.emit();
}

void GeneralLevelController::unswap() {
    swapped = false;
    defer_spawn_step([this] { exchange_spawn_points(); });
    called_mirror_or_swap.emit();
}

// --- counters --------------------------------------------------------------------------------

void GeneralLevelController::show_digits(const std::string& text,
                                         const sb::Handle<sb::Sprite2D>* sprites, size_t count) {
    // Text fills the sprites from the left without padding, so callers supply the leading zeros:
    // "042" shows frames 0, 4 and 2, while "7" shows one digit in the first place and hides the
    // rest. Characters beyond `count` are dropped, and a non-digit leaves a gap.
    for (size_t i = 0; i < count; ++i) {
        sb::Sprite2D* s = sprites[i].get();
        if (!s) continue;
        char c = i < text.size() ? text[i] : ' ';
        bool digit = c >= '0' && c <= '9';
        s->visible = digit;
        if (digit) s->frame = c - '0';
    }
}

void GeneralLevelController::update_level_label(const std::string& text) {
    show_digits(text, level_numbers.data(), level_numbers.size());
}

void GeneralLevelController::update_retry_label(const std::string& text) {
    show_digits(text, retry_numbers.data(), retry_numbers.size());
}

void GeneralLevelController::apply_forest_colors() {
    // The level counter is hidden through its colours and not through `visible`, because
    // show_digits sets `visible` again at each label update.
    for (auto& r : level_counter_color_rects)
        if (r) r->color = transparent(r->color);
    if (retry_counter_color_rects[0]) retry_counter_color_rects[0]->color = forest_color_1;
    if (retry_counter_color_rects[1]) retry_counter_color_rects[1]->color = forest_color_2;
    for (auto& s : level_numbers)
        if (s) s->modulate = CLEAR;
    for (auto& s : level_other_numbers)
        if (s) s->modulate = CLEAR;
    for (auto& s : retry_numbers)
        if (s) s->modulate = forest_color_1;
    if (retry_icon) retry_icon->modulate = forest_color_1;
}

void GeneralLevelController::change_number_colors_for_end_credits() {
    if (retry_icon) retry_icon->modulate = WHITE;
    auto tween = create_tween();
    // Lets the blends run side by side; in sequence each would add its own second.
    tween->set_parallel(true);
    auto fade_to = [&](sb::Handle<sb::ColorRect> rect) {
        if (!rect) return;
        blend_color(*tween, rect, &sb::ColorRect::color, transparent(rect->color), 1.0);
    };
    auto whiten = [&](sb::Handle<sb::Node2D> node) {
        if (!node) return;
        blend_color(*tween, node, &sb::Node2D::modulate, WHITE, 1.0);
    };
    for (auto& r : retry_counter_color_rects) fade_to(r);
    whiten(retry_icon);
    for (auto& s : retry_numbers) whiten(s);
    if (auto* st = dynamic_cast<SpeedrunTimerInterface*>(speedrun_timer.get()))
        st->change_number_colors_for_end_credits();
}

// --- timer, quantum cubes, preview -------------------------------------------------------------

void GeneralLevelController::stop_timer() {
    if (LevelTimerInterface* t = level_timer()) t->stop_timer();
}

void GeneralLevelController::fade_timer() {
    sb::Handle<sb::Node2D> bar = timer_bar;
    if (!bar) return;
    blend_color(*create_tween(), bar, &sb::Node2D::modulate, transparent(bar->modulate), 1.0);
}

std::vector<std::vector<bool>> GeneralLevelController::get_original_quantum_cubes_states() {
    std::vector<std::vector<bool>> out;
    out.reserve(quantum_managers.size());
    for (auto& m : quantum_managers) {
        auto* qm = dynamic_cast<QuantumManagerInterface*>(m.get());
        // A missing manager still adds an empty list, so entry i belongs to manager i when the
        // result is handed to initialize_quantum_cubes.
        out.push_back(qm ? qm->get_cubes_states() : std::vector<bool>{});
    }
    return out;
}

std::vector<std::vector<bool>> GeneralLevelController::initialize_quantum_cubes(
    const std::vector<std::vector<bool>>& previous) {
    std::vector<std::vector<bool>> out;
    out.reserve(quantum_managers.size());
    for (size_t i = 0; i < quantum_managers.size(); ++i) {
        auto* qm = dynamic_cast<QuantumManagerInterface*>(quantum_managers[i].get());
        // A list from another level may be shorter: such a manager starts from nothing.
        std::vector<bool> prev = i < previous.size() ? previous[i] : std::vector<bool>{};
        out.push_back(qm ? qm->initialize(prev) : std::vector<bool>{});
    }
    return out;
}

void GeneralLevelController::set_preview() {
    preview = true;
    if (level_layout) level_layout->visible = false;
    if (level_layout_preview) level_layout_preview->visible = true;
    if (UI) UI->visible = false;
    // Goes over all spawn point children, not just the two that spawn_points() returns, and
    // disables characters that already exist; preview_mode marks the point itself even when it has
    // none.
    for (const auto& c : children()) {
        auto* sp = dynamic_cast<PlayerSpawnPoint*>(c.get());
        if (!sp) continue;
        sp->preview_mode = true;
        if (PlayerChara* chara = sp->chara()) chara->chara_disabled = true;
    }
}

}  // namespace sb::game
