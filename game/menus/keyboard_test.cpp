/*
 * Checks that a keyboard can report six keys held at the same time. Each frame `process` copies
 * the state of the six physical keys to their squares, then looks for the two ways out, and last
 * adds to the hold time while all six are down. A long enough hold shows the done panel and, after
 * a timer, finishes; cancel finishes at once, and the return action goes to the keys finder
 * instead. Each of these ways out stores that the test is done and clears `active_`, which stops
 * further processing.
 */
#include "game/menus/keyboard_test.hpp"

#include <SDL.h>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/actions.hpp"

namespace sb::game {

namespace {

constexpr float KT_WIDTH = 448.0f;
constexpr float KT_TITLE_Y = 24.0f;
constexpr float KT_INFO1_Y = 52.0f;
constexpr float KT_KEYS_Y = 96.0f;
constexpr float KT_INFO2_Y = 200.0f;
constexpr float KT_DONE_TITLE_Y = 96.0f;
constexpr float KT_DONE_LINE_Y = 124.0f;

// A key is identified by its position on the keyboard, not by the letter on it, so the test asks
// for the same physical keys on an AZERTY layout as on a QWERTY one.
struct WatchedKey {
    int physical;
    const char* arrow;  // drawn instead of the layout's name; nullptr: the name
    float x;
};
// The default keys by position: the left hand's three, then the right hand's.
// clang-format off
constexpr WatchedKey KT_KEYS[6] = {
    {SDL_SCANCODE_A,     nullptr,      84},
    {SDL_SCANCODE_W,     nullptr,      116},
    {SDL_SCANCODE_D,     nullptr,      148},
    {SDL_SCANCODE_LEFT,  "\u2190",     272},
    {SDL_SCANCODE_UP,    "\u2191",     304},
    {SDL_SCANCODE_RIGHT, "\u2192",     336},
};
// clang-format on

}  // namespace

const Color KeyVisualizerProper::DIM = Color::hex("#3d3a5c");
const Color KeyVisualizerProper::LIT = Color::hex("#a8a6c2");

KeyVisualizerProper::KeyVisualizerProper(int key_) : Node2D("key_visualizer"), key(key_) {
    auto* rect = add<sb::ColorRect>("color_rect", Vec2{SIZE, SIZE}, DIM);
    color_rect = rect;
    auto* label = add<MenuLabel>("key_label");
    label->size = {SIZE, SIZE};
    label->horizontal_alignment = HorizontalAlignment::Center;
    label->vertical_alignment = VerticalAlignment::Center;
    label->font_color = Color::hex("#e6e4f0");
    label->outline_size = 1;
    label->outline_color = Color::hex("#0b0a12");
    key_label = label;
}

int KeyVisualizerProper::physical_keycode() const {
    // An index outside the table gives 0, which is SDL's unknown scancode and matches no real key.
    return key >= 0 && key < 6 ? KT_KEYS[key].physical : 0;
}

void KeyVisualizerProper::set_pressed(bool pressed) {
    // `process` calls this each frame; without the early return a held key would start its fade
    // anew every time.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    sb::ColorRect* rect = color_rect.get();
    if (!rect) return;
    // The earlier fade is ended first, so two tweens do not write the same colour; the new one
    // starts from whatever colour the square then has.
    if (fade_ && fade_->is_valid()) fade_->complete();
    fade_ = create_tween();
    // The fade has to run while the tree is paused, as the menu itself does.
    fade_->set_pause_mode(sb::Tween::PauseMode::Process);
    const Color from = rect->color, to = pressed ? LIT : DIM;
    fade_->tween_method<float>([rect, from, to](float t) { rect->color = sb::lerp(from, to, t); },
                               0.0f, 1.0f, FADE_DURATION);
}

KeyboardTest::KeyboardTest() : MenuScreen("keyboard_test") {
    // It comes up over a paused level.
    set_process_mode(ProcessMode::Always);
    auto* background =
        add<sb::ColorRect>("background", Vec2{KT_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, KT_TITLE_Y}, KT_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");
    labels[1] = add_label(this, "info1", {0.0f, KT_INFO1_Y}, KT_WIDTH);
    labels[2] = add_label(this, "info2", {0.0f, KT_INFO2_Y}, KT_WIDTH);
    labels[2]->font_color = Color::hex("#a8a6c2");
    for (int i = 0; i < 6; ++i) {
        // The index passed here picks the row of KT_KEYS, so square i watches the key whose
        // position and label come from row i.
        auto* key = add<KeyVisualizerProper>(i);
        key->position = {KT_KEYS[i].x, KT_KEYS_Y};
        key_visualizers[static_cast<size_t>(i)] = key;
    }
    auto* panel = add<sb::Node2D>("done");
    panel->visible = false;
    // Above the rest of the menu: once visible, the panel's full-size backdrop covers the squares
    // and the instructions.
    panel->z_index = 5;
    panel->add<sb::ColorRect>("backdrop", Vec2{KT_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    labels[3] = add_label(panel, "done_title", {0.0f, KT_DONE_TITLE_Y}, KT_WIDTH);
    labels[3]->font_color = Color::hex("#e0b86b");
    labels[4] = add_label(panel, "finished", {0.0f, KT_DONE_LINE_Y}, KT_WIDTH);
    done = panel;
}

void KeyboardTest::enter_tree() {
    input_names = InputNames();
    // The names are looked up through the input map of the tree being entered, so this must come
    // before the key labels are filled in below.
    if (tree()) input_names.input_map = &sb::InputMap::of(*tree());
    if (MenuLabel* l = labels[0].get()) l->text = tr_upper("kt_title");
    if (MenuLabel* l = labels[1].get()) l->text = tr("kt_info1");
    if (MenuLabel* l = labels[2].get()) l->text = tr("kt_info2");
    if (MenuLabel* l = labels[3].get()) l->text = tr_upper("kt_title");
    if (MenuLabel* l = labels[4].get()) l->text = tr("kt_finished");
    for (auto& label : labels) apply_theme(label.get());
    for (int i = 0; i < 6; ++i) {
        KeyVisualizerProper* key = key_visualizers[static_cast<size_t>(i)].get();
        MenuLabel* label = key ? key->key_label.get() : nullptr;
        if (!label) continue;
        if (KT_KEYS[i].arrow) {
            label->text = KT_KEYS[i].arrow;
        } else {
            // The letter the current layout prints on that key.
            sb::InputEvent e = sb::InputEvent::physical_key(KT_KEYS[i].physical);
            label->text = input_names.get_label_for_input(&e);
        }
    }
}

void KeyboardTest::process(double delta) {
    if (!active_ || !tree()) return;
    open_time_ += delta;
    const sb::InputMap& map = sb::InputMap::of(*tree());
    // Refreshed before the checks below, so the hold test sees this frame's keys.
    for (auto& handle : key_visualizers)
        if (KeyVisualizerProper* key = handle.get())
            key->set_pressed(map.is_physical_key_pressed(key->physical_keycode()));

    // A press within RETURN_COOLDOWN of opening is ignored; cancel below has no such wait.
    if (open_time_ >= RETURN_COOLDOWN && map.is_action_just_pressed(action::RETURN)) {
        active_ = false;
        // Not `finish`, which would also call the navigation for the end of the test; this way out
        // leads to the keys finder.
        mark_done();
        if (MenuNavigationCalls* loader = navigation()) loader->load_keys_finder(false);
        return;
    }
    if (map.is_action_just_pressed(action::UI_CANCEL)) {
        active_ = false;
        finish();
        return;
    }
    // One key up, or one square gone, sets the time back to zero: the six must be held together
    // without a break, and separate shorter holds do not add up.
    for (auto& handle : key_visualizers) {
        if (!handle || !handle->is_pressed()) {
            time_pressed_ = 0.0;
            return;
        }
    }
    time_pressed_ += delta;
    if (time_pressed_ < TIME_REQUIRED) return;
    // Stops `process` while the panel is shown, so cancel cannot finish the test a second time
    // before the timer does.
    active_ = false;
    if (sb::Node2D* panel = done.get()) panel->visible = true;
    // The timer belongs to the tree and may outlast the menu, so the callback holds a handle and
    // checks that the menu still exists and is not about to be deleted.
    sb::Handle<sb::Node> self(this);
    tree()->create_timer(DONE_DISPLAY_TIME)->timeout.connect([self] {
        if (auto* me = dynamic_cast<KeyboardTest*>(self.get()))
            if (!me->is_queued_for_deletion()) me->finish();
    });
}

void KeyboardTest::mark_done() {
    if (SaveLoad* store = save_load.get()) store->save_settings("keyboard_test", true);
}

void KeyboardTest::finish() {
    // Stored before the navigation call, which may replace this menu.
    mark_done();
    if (MenuNavigationCalls* loader = navigation()) loader->manage_finish_keyboard_test();
}

std::unique_ptr<sb::Node> build_keyboard_test() {
    return std::make_unique<KeyboardTest>();
}

}  // namespace sb::game
