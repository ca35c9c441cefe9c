#include "game/menus/keys_finder.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

constexpr float KF_WIDTH = 448.0f;
constexpr float KF_TITLE_Y = 8.0f;
constexpr float KF_INFO_Y[3] = {28.0f, 42.0f, 56.0f};
constexpr float KF_HAND_Y = 78.0f;
constexpr float KF_SLOTS_Y = 96.0f;
constexpr float KF_CAPTION_Y = 140.0f;
constexpr float KF_CAPTION_WIDTH = 64.0f;
constexpr float KF_LINE_Y = 166.0f;
constexpr float KF_INFO2_Y[2] = {182.0f, 198.0f};
constexpr float KF_DONE_TITLE_Y = 96.0f;
constexpr float KF_DONE_LINE_Y = 124.0f;
// clang-format off
constexpr struct { const char* action; const char* caption_key; float x; } KF_SLOTS[6] = {
    {action::LEFT_L,  "setmc_left",  40},
    {action::UP_L,    "setmc_jump",  104},
    {action::RIGHT_L, "setmc_right", 168},
    {action::LEFT_R,  "setmc_left",  240},
    {action::UP_R,    "setmc_jump",  304},
    {action::RIGHT_R, "setmc_right", 368},
};
// clang-format on

}  // namespace

const Color KeyVisualizer::DIM = Color::hex("#3d3a5c");
const Color KeyVisualizer::LIT = Color::hex("#e6e4f0");

KeyVisualizer::KeyVisualizer(int number_) : Node2D("key_visualizer"), number(number_) {
    color_rect = add<sb::ColorRect>("color_rect", Vec2{SIZE, SIZE}, DIM);
    auto make = [this](const char* name, Vec2 size, Color colour) {
        auto* label = add<MenuLabel>(name);
        label->size = size;
        label->horizontal_alignment = HorizontalAlignment::Center;
        label->vertical_alignment = VerticalAlignment::Center;
        label->font_color = colour;
        label->outline_size = 1;
        label->outline_color = Color::hex("#0b0a12");
        return label;
    };
    number_label = make("number_label", Vec2{12.0f, 12.0f}, Color::hex("#a8a6c2"));
    number_label->text = std::to_string(number);
    key_label = make("key_label", Vec2{SIZE, SIZE}, Color::hex("#0b0a12"));
    key_label->outline_size = 0;
}

const std::array<const char*, KeysFinder::SLOTS>& KeysFinder::slot_actions() {
    static const std::array<const char*, SLOTS> actions = [] {
        std::array<const char*, SLOTS> a{};
        for (int i = 0; i < SLOTS; ++i) a[static_cast<size_t>(i)] = KF_SLOTS[i].action;
        return a;
    }();
    return actions;
}

KeysFinder::KeysFinder() : MenuScreen("keys_finder") {
    set_process_mode(ProcessMode::Always);
    auto* background =
        add<sb::ColorRect>("background", Vec2{KF_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, KF_TITLE_Y}, KF_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");
    for (int i = 0; i < 3; ++i)
        labels[static_cast<size_t>(1 + i)] =
            add_label(this, "info" + std::to_string(i + 1), {0.0f, KF_INFO_Y[i]}, KF_WIDTH);
    for (int i = 0; i < 2; ++i) {
        MenuLabel* line =
            add_label(this, "info" + std::to_string(i + 4), {0.0f, KF_INFO2_Y[i]}, KF_WIDTH);
        line->font_color = Color::hex("#a8a6c2");
        labels[static_cast<size_t>(4 + i)] = line;
    }
    // The hand captions, over the middle of each group of three.
    const float group = KF_SLOTS[2].x + KeyVisualizer::SIZE - KF_SLOTS[0].x;
    labels[6] = add_label(this, "left_hand", {KF_SLOTS[0].x, KF_HAND_Y}, group);
    labels[7] = add_label(this, "right_hand", {KF_SLOTS[3].x, KF_HAND_Y}, group);
    for (int i = 0; i < SLOTS; ++i) {
        const auto at = static_cast<size_t>(i);
        auto* slot = add<KeyVisualizer>(i + 1);
        slot->position = {KF_SLOTS[i].x, KF_SLOTS_Y};
        key_visualizers[at] = slot;
        const float caption_x = KF_SLOTS[i].x + (KeyVisualizer::SIZE - KF_CAPTION_WIDTH) / 2.0f;
        sublabels[at] = add_label(this, "caption" + std::to_string(i), {caption_x, KF_CAPTION_Y},
                                  KF_CAPTION_WIDTH);
    }
    auto* line = add<sb::ColorRect>("timer_line", Vec2{LINE_WIDTH, 2.0f}, Color::hex("#e0b86b"));
    line->position = {(KF_WIDTH - LINE_WIDTH) / 2.0f, KF_LINE_Y};
    line->visible = false;
    timer_line = line;

    auto* panel = add<sb::Node2D>("done");
    panel->visible = false;
    panel->z_index = 5;
    panel->add<sb::ColorRect>("backdrop", Vec2{KF_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    MenuLabel* done_title = add_label(panel, "done_title", {0.0f, KF_DONE_TITLE_Y}, KF_WIDTH);
    done_title->font_color = Color::hex("#e0b86b");
    done_title->text = "";
    labels[8] = add_label(panel, "updated", {0.0f, KF_DONE_LINE_Y}, KF_WIDTH);
    done = panel;
}

void KeysFinder::enter_tree() {
    input_names = InputNames();
    if (tree()) {
        input_names.input_map = &sb::InputMap::of(*tree());
        if (!input_connection_)
            input_connection_ = sb::InputMap::of(*tree()).input_event.connect(
                this, [this](const sb::InputEvent& e) { on_input_event(e); });
    }
    const char* keys[9] = {"setmc_test", "kf_info1",     "kf_info2",      "kf_info3",  "kf_info4",
                           "kf_info5",   "kf_left_hand", "kf_left_right", "kf_updated"};
    for (size_t i = 0; i < labels.size(); ++i) {
        MenuLabel* label = labels[i].get();
        if (!label) continue;
        const bool upper = i == 0 || i == 6 || i == 7;
        label->text = upper ? tr_upper(keys[i]) : tr(keys[i]);
        apply_theme(label);
    }
    if (sb::Node2D* panel = done.get())
        if (auto* title = dynamic_cast<MenuLabel*>(panel->child(1))) {
            title->text = tr_upper("setmc_test");
            apply_theme(title);
        }
    for (int i = 0; i < SLOTS; ++i) {
        if (MenuLabel* caption = sublabels[static_cast<size_t>(i)].get()) {
            caption->text = tr(KF_SLOTS[i].caption_key);
            apply_theme(caption);
        }
    }
}

int KeysFinder::slot_key(int slot) const {
    return slot >= 0 && slot < SLOTS ? slot_names_[static_cast<size_t>(slot)] : 0;
}

bool KeysFinder::refused(const sb::InputEvent& e) const {
    if (!tree()) return false;
    // A heir on the key that restarts or pauses would do both at every press.
    const sb::InputMap& map = sb::InputMap::of(*tree());
    for (const char* general : {action::PAUSE, action::RESET})
        for (const sb::InputEvent& b : map.action_get_events(general))
            if (b.is_key() && b.physical_keycode != 0 && b.physical_keycode == e.physical_keycode)
                return true;
    return false;
}

void KeysFinder::on_input_event(const sb::InputEvent& e) {
    if (!active_ || !e.is_key() || e.physical_keycode == 0 || e.echo) return;
    if (e.pressed)
        press(e);
    else
        release(e);
}

void KeysFinder::press(const sb::InputEvent& e) {
    // Keys are told apart by position: Shift then A is two keys, two slots.
    const int key = e.physical_keycode;
    if (std::find(all_keys_pressed_.begin(), all_keys_pressed_.end(), key) !=
        all_keys_pressed_.end())
        return;
    if (refused(e)) {
        if (UiSounds* sounds = ui_sounds.get()) sounds->play_invalid();
        return;
    }
    all_keys_pressed_.push_back(key);
    if (UiSounds* sounds = ui_sounds.get()) sounds->play_key();
    if (std::find(slot_names_.begin(), slot_names_.end(), key) != slot_names_.end()) return;
    auto free_slot = std::find(slot_names_.begin(), slot_names_.end(), 0);
    if (free_slot == slot_names_.end()) return;
    const int slot = static_cast<int>(free_slot - slot_names_.begin());
    const auto at = static_cast<size_t>(slot);
    slot_names_[at] = key;
    slot_events_[at] = e.as_binding();
    if (KeyVisualizer* v = key_visualizers[at].get())
        if (MenuLabel* label = v->key_label.get())
            label->text = input_names.get_label_for_input(&slot_events_[at]);
    fade_slot(slot, true);
}

void KeysFinder::release(const sb::InputEvent& e) {
    const int key = e.physical_keycode;
    auto held = std::find(all_keys_pressed_.begin(), all_keys_pressed_.end(), key);
    if (held == all_keys_pressed_.end()) return;
    all_keys_pressed_.erase(held);
    auto filled = std::find(slot_names_.begin(), slot_names_.end(), key);
    if (filled == slot_names_.end()) return;
    const int slot = static_cast<int>(filled - slot_names_.begin());
    const auto at = static_cast<size_t>(slot);
    slot_names_[at] = 0;
    slot_events_[at] = sb::InputEvent{};
    if (KeyVisualizer* v = key_visualizers[at].get())
        if (MenuLabel* label = v->key_label.get()) label->text.clear();
    fade_slot(slot, false);
}

void KeysFinder::fade_slot(int slot, bool lit) {
    KeyVisualizer* v = key_visualizers[static_cast<size_t>(slot)].get();
    sb::ColorRect* rect = v ? v->color_rect.get() : nullptr;
    if (!rect) return;
    if (v->fade && v->fade->is_valid()) v->fade->complete();
    v->fade = create_tween();
    v->fade->set_pause_mode(sb::Tween::PauseMode::Process);
    const Color from = rect->color, to = lit ? KeyVisualizer::LIT : KeyVisualizer::DIM;
    v->fade->tween_method<float>([rect, from, to](float t) { rect->color = sb::lerp(from, to, t); },
                                 0.0f, 1.0f, FADE_DURATION);
}

void KeysFinder::process(double delta) {
    if (!active_ || !tree()) return;
    if (sb::InputMap::of(*tree()).is_action_just_pressed(action::UI_CANCEL)) {
        active_ = false;
        play_back();
        leave();
        return;
    }
    sb::ColorRect* line = timer_line.get();
    if (std::find(slot_names_.begin(), slot_names_.end(), 0) != slot_names_.end()) {
        time_pressed_ = 0.0;
        if (line) line->visible = false;
        return;
    }
    time_pressed_ += delta;
    if (line) {
        line->visible = true;
        const double left = std::max(0.0, 1.0 - time_pressed_ / TIME_REQUIRED);
        line->size.x = static_cast<float>(LINE_WIDTH * left);
        line->position.x = (KF_WIDTH - line->size.x) / 2.0f;
    }
    if (time_pressed_ >= TIME_REQUIRED) make_choice();
}

void KeysFinder::make_choice() {
    active_ = false;
    sb::InputMap& map = sb::InputMap::of(*tree());
    for (int i = 0; i < SLOTS; ++i) {
        const auto at = static_cast<size_t>(i);
        const char* action = KF_SLOTS[i].action;
        std::vector<sb::InputEvent> list = {slot_events_[at]};
        for (const sb::InputEvent& b : map.action_get_events(action))
            if (!b.is_key()) list.push_back(b);
        map.action_set_events(action, list);
    }
    if (SaveLoad* store = save_load.get()) {
        store->save_settings("keyboard_test", true);
        // All eight, with the flags: the start-up loader restores stored bindings only when the
        // flags exist, and a `reset` or `pause` key rebound before must come back too.
        Value controls = GeneralInputController::default_controls();
        if (GeneralInputController* t = Global::get().general_input_controller.get())
            controls = t->get_bindings_to_store();
        else
            for (const std::string& action : GeneralInputController::actions_to_remap()) {
                Value list = Value::array();
                for (const sb::InputEvent& e : map.action_get_events(action))
                    list.push_back(e.to_json());
                controls[action] = std::move(list);
            }
        const auto& stored = store->settings().controls_bools;
        const bool controller = stored && stored->controller_controls_overwitten;
        store->save_settings("controls", controls);
        store->save_settings("controls_bools",
                             Value{{"keyboard_controls_overwitten", true},
                                   {"controller_controls_overwitten", controller}});
    }
    if (sb::Node2D* panel = done.get()) panel->visible = true;
    if (sb::ColorRect* line = timer_line.get()) line->visible = false;
    sb::Handle<sb::Node> self(this);
    tree()->create_timer(DONE_DISPLAY_TIME)->timeout.connect([self] {
        if (auto* me = dynamic_cast<KeysFinder*>(self.get()))
            if (!me->is_queued_for_deletion()) me->leave();
    });
}

void KeysFinder::leave() {
    MenuNavigationCalls* loader = navigation();
    if (!loader) return;
    if (came_from_controls_menu)
        loader->test_to_controls();
    else
        loader->manage_finish_keyboard_test();
}

std::unique_ptr<sb::Node> build_keys_finder() {
    return std::make_unique<KeysFinder>();
}

}  // namespace sb::game
