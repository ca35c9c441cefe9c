/*
 * Lets the player choose yes or no for deleting the stored data and carries it out on "apply". The
 * choice starts at no and is flipped by left and right on the row, with `show_value` redrawing it
 * each time. Applying with yes locks the menu, deletes through the save store, keeps the list of
 * what could not be deleted and then asks the navigation for a restart. Until then, "back" and
 * cancel return to the settings.
 */
#include "game/menus/data_menu.hpp"

#include "engine/render/color_rect.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/translation_loader.hpp"

namespace sb::game {

namespace {

constexpr float DATA_WIDTH = 448.0f;
constexpr float DATA_TITLE_Y = 40.0f;
constexpr float DATA_ROW_Y = 100.0f;
constexpr float DATA_APPLY_Y = 150.0f;
constexpr float DATA_BACK_Y = 180.0f;
constexpr int DATA_APPLY_OPTION = 1;

}  // namespace

DataMenu::DataMenu() : MenuScreen("data_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{DATA_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, DATA_TITLE_Y}, DATA_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");
    OptionList* list = make_option_list();
    row_ = add_value_row(*this, this, "Marker2D", "delete", DATA_ROW_Y);
    labels[1] = row_.caption;
    label_values[0] = row_.value;
    // Pushed first, so the row is option 0 and "apply" option 1, which DATA_APPLY_OPTION counts
    // on.
    list->options.push_back(sb::Handle<sb::Node2D>(row_.marker));
    labels[2] = add_label(this, "apply", {0.0f, DATA_APPLY_Y}, DATA_WIDTH);
    labels[3] = add_label(this, "back", {0.0f, DATA_BACK_Y}, DATA_WIDTH);
    list->options.push_back(sb::Handle<sb::Node2D>(labels[2].get()));
    list->options.push_back(sb::Handle<sb::Node2D>(labels[3].get()));
}

void DataMenu::enter_tree() {
    build_texts();
    show_value();
}

void DataMenu::build_texts() {
    if (MenuLabel* title = labels[0].get()) title->text = tr_upper("setm_data");
    if (MenuLabel* caption = labels[1].get()) caption->text = tr_upper("sm_delete_everything");
    if (MenuLabel* label = labels[2].get()) label->text = tr_upper("setmv_apply");
    if (MenuLabel* back = labels[3].get()) back->text = tr_upper("sm_back");
    for (auto& label : labels) apply_theme(label.get());
    apply_theme(label_values[0].get());
    // The arrows are not in `labels`, so the theme reaches them through their parent node.
    if (sb::Node2D* arrows = row_.arrows)
        for (const auto& child : arrows->children())
            apply_theme(dynamic_cast<MenuLabel*>(child.get()));
}

void DataMenu::show_value() {
    if (MenuLabel* value = label_values[0].get()) value->text = tr(delete_ ? "yes" : "no");
    // The row turns to a warning colour while it says yes.
    if (MenuLabel* value = label_values[0].get())
        value->font_color = Color::hex(delete_ ? "#ff9e5e" : "#f4e1a1");
}

void DataMenu::accept_option(const std::string& option, int /*option_index*/) {
    if (applied_) return;
    if (option == "back") return cancel();
    if (option == "apply") return apply();
    play_accept();
    // Accepting on the row leaves the choice as it is and moves the selection on to "apply".
    if (OptionList* list = options.get()) list->select_option(DATA_APPLY_OPTION);
}

void DataMenu::increase(const std::string& option, int /*option_index*/) {
    // The row is known here by the lower-case form of the "Marker2D" name given in the
    // constructor, so the two must change together.
    if (option != "marker2d" || applied_) return play_invalid();
    delete_ = !delete_;
    play_lateral();
    show_value();
}

void DataMenu::decrease(const std::string& option, int option_index) {
    // With two values, a step either way is the same flip.
    increase(option, option_index);
}

void DataMenu::apply() {
    if (!delete_) return play_invalid();
    play_accept();
    // Set before the deletion and not cleared again: from here on accept and cancel return at once
    // and the choice can no longer change, so the deletion cannot be started twice.
    applied_ = true;
    if (OptionList* list = options.get()) list->active = false;
    if (SaveLoad* store = save_load.get()) left_behind_ = store->delete_everything();
    if (MenuNavigationCalls* loader = navigation()) loader->restart_from_scratch();
}

void DataMenu::cancel() {
    if (applied_) return;
    play_back();
    if (OptionList* list = options.get()) list->active = false;
    if (MenuNavigationCalls* loader = navigation()) loader->data_to_settings();
}

std::unique_ptr<sb::Node> build_data_menu() {
    return std::make_unique<DataMenu>();
}

}  // namespace sb::game
