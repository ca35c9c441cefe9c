/*
 * Lets the player switch two yes/no choices and keeps them when the menu closes. Entering the tree
 * shows the current members at once, and a deferred call then replaces them with the stored
 * choices. Stepping a row changes only the members and the text on screen. Both the save data and
 * Global receive the result in cancel, which "back" also runs, so that is the one place where a
 * change takes hold.
 */
#include "game/menus/speedrun_menu.hpp"

#include "engine/render/color_rect.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

constexpr float SPEEDRUN_WIDTH = 448.0f;
constexpr float SPEEDRUN_TITLE_Y = 24.0f;
constexpr float SPEEDRUN_ROW_Y[2] = {64.0f, 88.0f};
constexpr float SPEEDRUN_INFO_Y = 124.0f;
constexpr float SPEEDRUN_BACK_Y = 200.0f;
// The two rows are options 0 and 1, so "back", pushed after them, is option 2. Adding a row moves
// it.
constexpr int SPEEDRUN_BACK_OPTION = 2;
constexpr const char* SPEEDRUN_CAPTIONS[2] = {"srm_mode", "srm_pausable"};

}  // namespace

SpeedrunMenu::SpeedrunMenu() : MenuScreen("speedrun_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{SPEEDRUN_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, SPEEDRUN_TITLE_Y}, SPEEDRUN_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");
    OptionList* list = make_option_list();
    for (size_t i = 0; i < rows_.size(); ++i) {
        // Both rows give their marker the same name, so the option name cannot tell them apart;
        // increase uses the index for that.
        rows_[i] =
            add_value_row(*this, this, "Marker2D", "row" + std::to_string(i), SPEEDRUN_ROW_Y[i]);
        // Title 0, captions 1 and 2, "back" 3, explanation 4: build_texts relies on these slots.
        labels[i + 1] = rows_[i].caption;
        label_values[i] = rows_[i].value;
        list->options.push_back(sb::Handle<sb::Node2D>(rows_[i].marker));
    }
    labels[3] = add_label(this, "back", {0.0f, SPEEDRUN_BACK_Y}, SPEEDRUN_WIDTH);
    list->options.push_back(sb::Handle<sb::Node2D>(labels[3].get()));
    labels[4] = add_label(this, "info", {ValueRow::CAPTION_X, SPEEDRUN_INFO_Y});
    labels[4]->font_color = Color::hex("#a8a6c2");
    // Room between the lines of a paragraph: the wide glyphs fill their whole cell.
    labels[4]->line_spacing = 2;
}

void SpeedrunMenu::enter_tree() {
    build_texts();
    show_values();
    // The call runs later, when the menu may already be gone; the handle is tested before any
    // member is touched.
    sb::Handle<sb::Node> self(this);
    call_deferred([this, self] {
        if (!self) return;
        load_choices();
        show_values();
    });
}

// With no store the members stay as they are. With a store that holds no choices yet, both become
// false.
void SpeedrunMenu::load_choices() {
    SaveLoad* store = save_load.get();
    if (!store) return;
    const std::optional<SpeedrunChoices>& stored = store->saved_data().speedrun;
    speedrun_mode_ = stored && stored->speedrun_mode;
    pausable_ = stored && stored->speedrun_pausable;
}

void SpeedrunMenu::build_texts() {
    if (MenuLabel* title = labels[0].get()) title->text = tr_upper("setm_speedrun");
    for (size_t i = 0; i < 2; ++i)
        if (MenuLabel* caption = labels[i + 1].get())
            caption->text = tr_upper(SPEEDRUN_CAPTIONS[i]);
    if (MenuLabel* back = labels[3].get()) back->text = tr_upper("sm_back");
    if (MenuLabel* info = labels[4].get())
        info->text = "- " + tr("srm_info1") + "\n- " + tr("srm_info2") + "\n- " + tr("srm_info3");
    for (auto& label : labels) apply_theme(label.get());
    for (auto& label : label_values) apply_theme(label.get());
    // The "<" and ">" are in neither label array, so they are reached as children of each row's
    // arrows node to get the theme too.
    for (const ValueRow& row : rows_)
        if (row.arrows)
            for (const auto& child : row.arrows->children())
                apply_theme(dynamic_cast<MenuLabel*>(child.get()));
}

void SpeedrunMenu::show_values() {
    if (MenuLabel* value = label_values[0].get()) value->text = tr(speedrun_mode_ ? "yes" : "no");
    if (MenuLabel* value = label_values[1].get()) value->text = tr(pausable_ ? "yes" : "no");
}

// Accepting a row does not change its value: it moves the selection on to "back".
void SpeedrunMenu::accept_option(const std::string& option, int /*option_index*/) {
    if (option == "back") return cancel();
    play_accept();
    if (OptionList* list = options.get()) list->select_option(SPEEDRUN_BACK_OPTION);
}

void SpeedrunMenu::increase(const std::string& option, int option_index) {
    if (option != "marker2d") return play_invalid();
    // Refers to the member itself, so the flip below is what show_values displays and cancel
    // stores.
    bool& flag = option_index == 0 ? speedrun_mode_ : pausable_;
    flag = !flag;
    play_lateral();
    show_values();
}

// With two values, a step either way is the same flip.
void SpeedrunMenu::decrease(const std::string& option, int option_index) {
    increase(option, option_index);
}

void SpeedrunMenu::cancel() {
    play_back();
    if (SaveLoad* store = save_load.get())
        store->save_speedrun_choices(SpeedrunChoices{speedrun_mode_, pausable_});
    // Set even when there is no store, so the choices hold for the running game in any case. This
    // and the saving come before the loader is asked to leave the menu.
    Global& global = Global::get();
    global.speedrun_mode = speedrun_mode_;
    global.speedrun_pausable = pausable_;
    if (OptionList* list = options.get()) list->active = false;
    if (MenuNavigationCalls* loader = navigation()) loader->speedrun_to_settings();
}

std::unique_ptr<sb::Node> build_speedrun_menu() {
    return std::make_unique<SpeedrunMenu>();
}

}  // namespace sb::game
