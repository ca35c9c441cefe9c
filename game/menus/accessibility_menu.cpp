/*
 * Lays out and runs a menu that picks a percentage of extra time from a fixed table and, on
 * phones, switches the left thumb's steering. The constructor creates the labels and registers the
 * option markers, enter_tree reads the stored touch setting and fills the texts, and
 * initialize_from_pause decides whether the time can be changed. index_ and extra_time_ hold the
 * choice of time, and show_value redraws from them. The two choices leave the menu by different
 * paths: steering is stored and applied as it is changed, while the time is handed over in cancel.
 */
#include "game/menus/accessibility_menu.hpp"

#include <algorithm>

#include "engine/render/color_rect.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/global.hpp"
#include "game/state/loader_calls.hpp"
#include "game/touch/touch_controls.hpp"

namespace sb::game {

namespace {

constexpr float ACCESS_WIDTH = 448.0f;
constexpr float ACCESS_TITLE_Y = 24.0f;
constexpr float ACCESS_ROW_Y = 64.0f;
constexpr float ACCESS_INFO_Y = 100.0f;
constexpr float ACCESS_BACK_Y = 200.0f;
// Phones: the explanation of the time closer to its row, the left thumb's row under it.
constexpr float ACCESS_MOBILE_INFO_Y = 84.0f;
constexpr float ACCESS_TOUCH_ROW_Y = 164.0f;
// The row is created under this name and the option handlers compare against it. It is in lower
// case because option names arrive that way: the "Marker2D" row is matched as "marker2d".
constexpr const char* ACCESS_TOUCH_OPTION = "touch_pad";

}  // namespace

AccessibilityMenu::AccessibilityMenu() : MenuScreen("accessibility_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{ACCESS_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, ACCESS_TITLE_Y}, ACCESS_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");
    OptionList* list = make_option_list();
    row_ = add_value_row(*this, this, "Marker2D", "time", ACCESS_ROW_Y);
    labels[1] = row_.caption;
    label_value = row_.value;
    // show_value reads these by position: child 0 is the decrease arrow and child 1 the increase
    // arrow, so a value row must have at least two arrow children.
    for (size_t i = 0; i < 2; ++i)
        arrows[i] = dynamic_cast<MenuLabel*>(row_.arrows->children()[i].get());
    // The time row has to be option 0, because initialize_from_pause takes it out by that index.
    list->options.push_back(sb::Handle<sb::Node2D>(row_.marker));
    if (Global::get().mobile) {
        touch_row_ = add_value_row(*this, this, ACCESS_TOUCH_OPTION, "touch", ACCESS_TOUCH_ROW_Y);
        list->options.push_back(sb::Handle<sb::Node2D>(touch_row_.marker));
    }
    // Back is pushed last on purpose: accept_option finds it at option_count() - 1, which is 1 on
    // a desktop and 2 on a phone.
    labels[2] = add_label(this, "back", {0.0f, ACCESS_BACK_Y}, ACCESS_WIDTH);
    list->options.push_back(sb::Handle<sb::Node2D>(labels[2].get()));
    labels[3] =
        add_label(this, "info", {0.0f, Global::get().mobile ? ACCESS_MOBILE_INFO_Y : ACCESS_INFO_Y},
                  ACCESS_WIDTH);
    labels[3]->font_color = Color::hex("#a8a6c2");
    // Room between the lines of a paragraph: the wide glyphs fill their whole cell.
    labels[3]->line_spacing = 2;
    // On phones the box runs from 84 to 164, just where the thumb's row begins; elsewhere it runs
    // from 100 to 180, above back at 200.
    labels[3]->size = {ACCESS_WIDTH, 80.0f};
}

// The stored steering is read before show_value, which displays it. Without a touch row there is
// nothing to read and touch_pad_ stays false.
void AccessibilityMenu::enter_tree() {
    if (touch_row_.marker)
        if (SaveLoad* store = save_load.get()) {
            const auto settings = store->get_loaded_settings();
            // The order of the tests matters, since the key is looked up only once it is known to
            // exist. A missing setting or one that is not a boolean counts as strokes.
            touch_pad_ = settings.is_object() && settings.contains(TOUCH_PAD_SETTING) &&
                         settings[TOUCH_PAD_SETTING].is_boolean() &&
                         settings[TOUCH_PAD_SETTING].get<bool>();
        }
    build_texts();
    show_value();
}

void AccessibilityMenu::build_texts() {
    if (MenuLabel* title = labels[0].get()) title->text = tr_upper("setm_accessibility");
    if (MenuLabel* caption = labels[1].get()) caption->text = tr_upper("am_time");
    if (MenuLabel* back = labels[2].get()) back->text = tr_upper("sm_back");
    if (MenuLabel* info = labels[3].get()) info->text = tr("am_info");
    // The thumb's row is not part of labels or arrows, so the loops below miss it and its pieces
    // are themed here one by one. Off phones its caption is null and the block is skipped.
    if (touch_row_.caption) {
        touch_row_.caption->text = tr_upper("am_touch");
        apply_theme(touch_row_.caption);
        apply_theme(touch_row_.value);
        if (touch_row_.arrows)
            for (auto& arrow : touch_row_.arrows->children())
                apply_theme(dynamic_cast<MenuLabel*>(arrow.get()));
    }
    for (auto& label : labels) apply_theme(label.get());
    apply_theme(label_value.get());
    for (auto& arrow : arrows) apply_theme(arrow.get());
}

void AccessibilityMenu::initialize_from_pause(bool opened_from_pause) {
    from_pause_ = opened_from_pause;
    // In a run, the run's own extra time (the record's, as the story was loaded, or as changed
    // since); outside one there is nothing to change.
    extra_time_ = from_pause_ ? Global::get().extra_time : 0;
    // 50 gives index_ 3. A value outside the table, such as 30, gives index_ 0 but stays in
    // extra_time_, so leaving without a step hands back 30 unchanged.
    auto it = std::find(TIMES.begin(), TIMES.end(), extra_time_);
    index_ = it == TIMES.end() ? 0 : static_cast<int>(it - TIMES.begin());
    show_value();
    // What follows is for a menu opened outside a run. It dims the row and shortens the option
    // list, and no code here undoes that.
    if (from_pause_) return;
    row_.set_opacity(DIMMED);
    if (row_.arrows) row_.arrows->visible = false;
    // The explanation stays fully visible although the row it explains is dimmed.
    if (MenuLabel* info = labels[3].get()) info->modulate.a = 1.0f;
    if (OptionList* list = options.get()) {
        // The name is checked first so that a repeated call, which finds another option at index
        // 0, removes nothing more.
        if (list->option_name(0) == "marker2d") list->remove_option(0);
        // With the time row gone, index 0 is the thumb's row on phones and back elsewhere.
        list->select_option(0);
    }
}

void AccessibilityMenu::show_value() {
    if (MenuLabel* value = label_value.get()) value->text = std::to_string(extra_time_) + "%";
    const int last = static_cast<int>(TIMES.size()) - 1;
    // A stored value between two steps (say 30) shows as it is, at the first step: its first
    // step up is 10.
    if (MenuLabel* down = arrows[0].get())
        down->font_color = index_ == 0 ? disabled_color : enabled_color;
    if (MenuLabel* up = arrows[1].get())
        up->font_color = index_ == last ? disabled_color : enabled_color;
    if (MenuLabel* value = touch_row_.value)
        value->text = tr_upper(touch_pad_ ? "am_touch_pad" : "am_touch_strokes");
    // No handles are kept for these arrows, so they are found by position. The row has two states,
    // so one arrow is lit at a time: the left one leads to strokes, the right one to the pad.
    if (touch_row_.arrows && touch_row_.arrows->children().size() == 2) {
        auto* down = dynamic_cast<MenuLabel*>(touch_row_.arrows->children()[0].get());
        auto* up = dynamic_cast<MenuLabel*>(touch_row_.arrows->children()[1].get());
        if (down) down->font_color = touch_pad_ ? enabled_color : disabled_color;
        if (up) up->font_color = touch_pad_ ? disabled_color : enabled_color;
    }
}

void AccessibilityMenu::set_touch_pad(bool pad) {
    // Pressing towards the state already chosen changes nothing, so it is refused before the
    // settings are written.
    if (pad == touch_pad_) return play_invalid();
    touch_pad_ = pad;
    if (SaveLoad* store = save_load.get()) store->save_settings(TOUCH_PAD_SETTING, pad);
    // Taken at once: the next level (or the one paused) is steered the new way.
    if (LevelLoaderCalls* loader = level_loader_of(*this)) loader->use_touch_pad(pad);
    show_value();
    play_lateral();
}

void AccessibilityMenu::step(int by) {
    const int last = static_cast<int>(TIMES.size()) - 1;
    // Steps stop at the ends and do not wrap: from 25 (index_ 2) a step up gives 50, while from
    // 100 (index_ 5) next is 6, past last, and both fields stay as they are.
    const int next = index_ + by;
    if (next < 0 || next > last) return play_invalid();
    index_ = next;
    extra_time_ = TIMES[static_cast<size_t>(index_)];
    show_value();
    play_lateral();
}

void AccessibilityMenu::accept_option(const std::string& option, int /*option_index*/) {
    if (option == "back") return cancel();
    // A tap on the left thumb's row turns it over.
    if (option == ACCESS_TOUCH_OPTION) return set_touch_pad(!touch_pad_);
    // What remains is the time row, which has nothing to accept, so the selection jumps to back.
    play_accept();
    if (OptionList* list = options.get())
        list->select_option(static_cast<int>(list->option_count()) - 1);
}

void AccessibilityMenu::increase(const std::string& option, int /*option_index*/) {
    if (option == ACCESS_TOUCH_OPTION) return set_touch_pad(true);
    // from_pause_ is tested as well as the name, so the time cannot move outside a run even if the
    // row is still in the list.
    if (option != "marker2d" || !from_pause_) return play_invalid();
    step(+1);
}

void AccessibilityMenu::decrease(const std::string& option, int /*option_index*/) {
    // The arrows set a fixed state, left for strokes, unlike a tap, which toggles.
    if (option == ACCESS_TOUCH_OPTION) return set_touch_pad(false);
    if (option != "marker2d" || !from_pause_) return play_invalid();
    step(-1);
}

void AccessibilityMenu::cancel() {
    play_back();
    MenuNavigationCalls* loader = navigation();
    // Handed over only for a menu opened from a run; the 0 shown outside one must not replace a
    // run's value.
    if (from_pause_ && loader) loader->store_extra_time(extra_time_);
    // The list is switched off before the screen changes, so this menu stops acting on options
    // while it is being left.
    if (OptionList* list = options.get()) list->active = false;
    if (loader) loader->accessibility_to_settings();
}

std::unique_ptr<sb::Node> build_accessibility_menu() {
    return std::make_unique<AccessibilityMenu>();
}

}  // namespace sb::game
