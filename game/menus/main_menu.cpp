/*
 * Builds the title screen, animates its two heirs and turns the chosen option into a call on the
 * menu loader. The constructor lays out the labels and the option list, entering the tree
 * schedules the texts and the fade-in, and ready() creates the heirs. Because a fusion can be
 * asked for before the heirs exist, fusion_ and animation_ remember the request and ready() plays
 * it. Choices pass through accept_option() or cancel(), and active_ shuts both off once the game
 * is about to quit.
 */
#include "game/menus/main_menu.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/sprite_frames.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/global.hpp"
#include "game/state/main_scene_calls.hpp"

namespace sb::game {

namespace {

constexpr float WIDTH = 448.0f;
constexpr const char* TITLE = "STAFFBOUND";
// Both arrays follow the order of `labels`, so an index means the same choice in all three.
const char* const LABEL_KEYS[4] = {"mm_play", "mm_levels", "mm_settings", "mm_exit"};
// These words name the label nodes, and accept_option() compares against the same four, so a
// rename has to reach both places.
const char* const OPTION_NAMES[4] = {"play", "levels", "settings", "exit"};

// Where the heirs stand beside the title, and where they meet when they fuse.
constexpr Vec2 WIZARD_LEFT_AT{104.0f, 62.0f};
// 104 and 344 each lie 120 from 224, the middle of the 448 wide screen, so the heirs walk equal
// distances to FUSION_AT.
constexpr Vec2 WIZARD_RIGHT_AT{344.0f, 62.0f};
constexpr Vec2 FUSION_AT{224.0f, 100.0f};

}  // namespace

MainMenu::MainMenu() : MenuScreen("main_menu") {
    auto* background = add<sb::ColorRect>("background", Vec2{WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    auto* band = add<sb::ColorRect>("band", Vec2{WIDTH, 96.0f}, Color::hex("#2a2742"));
    band->position = {0.0f, 124.0f};
    band->z_index = -9;

    auto* title = add_label(this, "logo", {0.0f, 0.0f});
    title->text = TITLE;
    title->scale = {2.0f, 2.0f};
    // The scale of 2 doubles the drawn width, so twice the text's width is taken from the screen's
    // before halving the rest: a text 80 wide starts at (448 - 160) / 2 = 144.
    title->position = {(WIDTH - 2.0f * text_width(TITLE)) / 2.0f, 46.0f};
    title->font_color = Color::hex("#e0b86b");
    logo = title;

    auto* block = add<sb::Node2D>("layout");
    block->position = {0.0f, 132.0f};
    layout = block;
    OptionList* list = make_option_list();
    for (size_t i = 0; i < labels.size(); ++i) {
        MenuLabel* label =
            add_label(block, OPTION_NAMES[i], {0.0f, 20.0f * static_cast<float>(i)}, WIDTH);
        labels[i] = label;
        list->options.push_back(sb::Handle<sb::Node2D>(label));
    }
}

void MainMenu::enter_tree() {
    Global& global = Global::get();
    sb::Handle<sb::Node> self(this);
    // Deferred work may run after the menu is gone, so the handle is tested before any member is
    // touched. fusion_ is read only then, which lets a fusion requested in the meantime win over
    // the fade-in.
    call_deferred([this, self] {
        if (!self) return;
        build_texts();
        if (!fusion_) play_animation("fade_in");
    });
    if (global.mobile) {
        if (auto* scaler = as_calls<ScreenScalerCalls>(subviewport_container))
            scaler->restore_normal_screen_for_mobile();
        // Three choices on phones: there is no leaving the game from inside it.
        if (layout) layout->position.y = 136.0f;
        if (auto* exit = labels[3].get()) exit->visible = false;
        // The count test keeps a second entry into the tree from removing again: after the first
        // removal three options are left and nothing more happens.
        if (OptionList* list = options.get(); list && list->option_count() == 4)
            list->remove_option(3);
    }
}

void MainMenu::ready() {
    auto& textures = tree()->service<sb::TextureRegistry>();
    auto frames = sb::SpriteFrames::load(
        Global::get().resources().data_dir() / "assets/sprites/chara.json", textures);
    auto make = [&](const char* name, Vec2 at, const char* animation, bool flip) {
        auto* sprite = add<sb::AnimatedSprite2D>(name);
        sprite->sprite_frames = frames;
        sprite->position = at;
        sprite->scale = {2.0f, 2.0f};
        sprite->flip_h = flip;
        sprite->play(animation);
        // Without a fusion the heirs start invisible, so they do not show at full strength before
        // the fade-in begins.
        sprite->modulate.a = fusion_ ? 1.0f : 0.0f;
        return sprite;
    };
    // The art faces left: the left heir turns to look across at the other.
    wizard_left = make("wizard_left", WIZARD_LEFT_AT, "idle_l", true);
    wizard_right = make("wizard_right", WIZARD_RIGHT_AT, "idle_r", false);
    if (fusion_ && animation_ == "fuse") play_animation("fuse");
}

void MainMenu::build_texts() {
    for (size_t i = 0; i < labels.size(); ++i) {
        MenuLabel* label = labels[i].get();
        if (!label) continue;
        label->text = tr_upper(LABEL_KEYS[i]);
        apply_theme(label);
    }
    if (OptionList* list = options.get()) list->select_option(-1);
}

void MainMenu::play_animation(const std::string& name) {
    // The old tween is stopped first, since it would otherwise go on writing the same alpha and
    // position fields as the new one.
    if (tween_) tween_->kill();
    animation_ = name;
    sb::AnimatedSprite2D* left = wizard_left.get();
    sb::AnimatedSprite2D* right = wizard_right.get();
    if (!left || !right || !tree())
        return;  // the heirs are made on entering; "fuse" waits for them
    tween_ = create_tween();
    tween_->set_parallel(true);
    if (name == "fade_in") {
        left->modulate.a = right->modulate.a = 0.0f;
        tween_->tween_field(&left->modulate.a, 1.0f, FADE_IN_SECONDS);
        tween_->tween_field(&right->modulate.a, 1.0f, FADE_IN_SECONDS);
        return;
    }
    // "fuse": the heirs walk to the middle and fade into one light.
    left->modulate.a = right->modulate.a = 1.0f;
    // Set back to the sides because an earlier fusion leaves both heirs in the middle.
    left->position = WIZARD_LEFT_AT;
    right->position = WIZARD_RIGHT_AT;
    tween_->tween_field(&left->position, FUSION_AT, FUSE_SECONDS).set_trans(sb::Trans::Sine);
    tween_->tween_field(&right->position, FUSION_AT, FUSE_SECONDS).set_trans(sb::Trans::Sine);
    // Ease-in on an exponential curve keeps the heirs almost opaque for most of the walk and drops
    // the alpha near its end.
    tween_->tween_field(&left->modulate.a, 0.0f, FUSE_SECONDS)
        .set_trans(sb::Trans::Expo)
        .set_ease(sb::Ease::In);
    tween_->tween_field(&right->modulate.a, 0.0f, FUSE_SECONDS)
        .set_trans(sb::Trans::Expo)
        .set_ease(sb::Ease::In);
}

void MainMenu::play_wizards_fusion_animation() {
    fusion_ = true;
    play_animation("fuse");
}

void MainMenu::accept_option(const std::string& option, int /*option_index*/) {
    if (!active_) return;
    MenuNavigationCalls* loader = navigation();
    // The sound comes before the loader test, so a choice is heard even when there is no loader to
    // act on it.
    play_accept();
    if (!loader) return;
    if (option == "play")
        loader->load_save_menu();
    else if (option == "levels")
        loader->load_levels_menu();
    else if (option == "settings")
        loader->load_settings_menu();
    else if (option == "exit")
        leave_game();
}

void MainMenu::increase(const std::string&, int) {
    play_invalid();
}
void MainMenu::decrease(const std::string&, int) {
    play_invalid();
}

// The first press moves the selection to exit (index 3), and a press with exit already selected
// leaves. Phones have no such entry, so there the press only gives the invalid sound.
void MainMenu::cancel() {
    if (Global::get().mobile) return play_invalid();
    if (!active_) return;
    OptionList* list = options.get();
    if (list && list->get_current_selection() == 3) return leave_game();
    if (list) list->select_option(3);
    play_selection();
}

void MainMenu::leave_game() {
    active_ = false;
    if (OptionList* list = options.get()) list->active = false;
    sb::Handle<sb::Node> loader = menu_loader;
    auto timer = tree()->create_timer(QUIT_DELAY);
    // The callback holds the loader's handle and not `this`, so it does not depend on the menu
    // still existing when the delay ends. If the loader is gone by then, the cast yields null and
    // nothing is called.
    timer->timeout.connect([loader] {
        if (auto* l = dynamic_cast<MenuNavigationCalls*>(loader.get())) l->quit_program();
    });
}

std::unique_ptr<sb::Node> build_main_menu() {
    return std::make_unique<MainMenu>();
}

}  // namespace sb::game
