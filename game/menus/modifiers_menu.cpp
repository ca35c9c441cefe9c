/*
 * Edits the six modifiers stored with one save file. initialize_save_file() reads the file's
 * record into entry_ and its codes into values_, step() changes values_ alone, and leaving through
 * cancel() writes them back with store_selection(). The MODIFIERS table drives all of this, so its
 * order is also the order of the rows, the options and values_. Once a run has time on its clock
 * the rows are locked and only "back" can be selected.
 */
#include "game/menus/modifiers_menu.hpp"

#include <string>

#include "engine/render/color_rect.hpp"
#include "game/menus/menu_entries.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/translation_loader.hpp"

namespace sb::game {

namespace {

constexpr float MODIFIERS_WIDTH = 448.0f;

// --- the rows ------------------------------------------------------------------------------------
// Each modifier: its caption, the field of the save file's record it is stored in, and the texts
// of its values, by code.
struct Modifier {
    const char* caption_key;
    // A pointer to member lets the same loop read and write each row's field with `.*`, with no
    // case per modifier.
    int StoryRecord::*field;
    // Valid codes run from 0 to value_count - 1. The count must match the non-null texts below,
    // since show_values() uses the code as an index without another check.
    int value_count;
    const char* value_keys[3];
    float y;  // top of the row's texts
};

// clang-format off
constexpr Modifier MODIFIERS[ModifiersMenu::ROWS] = {
//   caption          field                           values  texts by code               y
    {"mod_cutscenes", &StoryRecord::cutscenes,         2,     {"yes", "no", nullptr},     52},
    {"mod_speedrun",  &StoryRecord::speedrun_timer,    2,     {"no", "yes", nullptr},     74},
    {"mod_pausable",  &StoryRecord::speedrun_pausable, 2,     {"no", "yes", nullptr},     96},
    {"mod_order",     &StoryRecord::order,             2,     {"normal", "random", nullptr}, 118},
    {"mod_mirror",    &StoryRecord::mirror,            3,     {"no", "yes", "random"},    140},
    {"mod_swap",      &StoryRecord::swap,              3,     {"no", "yes", "random"},    162},
};
// clang-format on
constexpr int PAUSABLE_ROW = 2;
// Both row numbers are places in MODIFIERS and have to follow when its rows are reordered.
constexpr int SPEEDRUN_ROW = 1;
constexpr float TITLE_Y = 12.0f;
constexpr float FILE_Y = 28.0f;
constexpr float BACK_Y = 200.0f;
// Index 6, right after rows 0 to 5. It holds only while the rows are in the list; after they are
// removed, "back" is at 0.
constexpr int BACK_OPTION = ModifiersMenu::ROWS;

}  // namespace

ModifiersMenu::ModifiersMenu() : MenuScreen("modifiers_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{MODIFIERS_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, TITLE_Y}, MODIFIERS_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");
    file_label_ = add_label(this, "save_file", {0.0f, FILE_Y}, MODIFIERS_WIDTH);
    file_label_->font_color = Color::hex("#a8a6c2");

    OptionList* list = make_option_list();
    auto* rows = add<sb::Node2D>("rows");
    for (int i = 0; i < ROWS; ++i) {
        const auto at = static_cast<size_t>(i);
        // Every row's marker gets the same name, so the handlers recognise a row by "marker2d" and
        // tell rows apart by the option index.
        rows_[at] =
            add_value_row(*this, rows, "Marker2D", "row" + std::to_string(i), MODIFIERS[i].y);
        labels[at + 1] = rows_[at].caption;
        label_values[at] = rows_[at].value;
        arrow_containers[at] = rows_[at].arrows;
        list->options.push_back(sb::Handle<sb::Node2D>(rows_[at].marker));
    }
    MenuLabel* back = add_label(this, "back", {0.0f, BACK_Y}, MODIFIERS_WIDTH);
    // `labels` holds the title at 0, the captions at 1 to 6 and "back" at 7, hence the shift by
    // one wherever captions are reached.
    labels[ROWS + 1] = back;
    list->options.push_back(sb::Handle<sb::Node2D>(back));
}

// initialize_save_file() makes the same two calls, so the screen ends up with the right texts
// whichever of the two runs first.
void ModifiersMenu::enter_tree() {
    build_texts();
    show_values();
}

void ModifiersMenu::build_texts() {
    if (MenuLabel* title = labels[0].get()) title->text = tr_upper("sm_modifiers");
    for (int i = 0; i < ROWS; ++i)
        if (MenuLabel* caption = labels[static_cast<size_t>(i + 1)].get())
            caption->text = tr_upper(MODIFIERS[i].caption_key);
    if (MenuLabel* back = labels[ROWS + 1].get()) back->text = tr_upper("sm_back");
    if (MenuLabel* file = file_label_.get())
        file->text = tr("sm_save") + " " + std::to_string(save_file_);
    for (auto& label : labels) apply_theme(label.get());
    for (auto& label : label_values) apply_theme(label.get());
    apply_theme(file_label_.get());
    for (auto& container : arrow_containers)
        if (sb::Node2D* arrows = container.get())
            for (const auto& child : arrows->children())
                apply_theme(dynamic_cast<MenuLabel*>(child.get()));
}

void ModifiersMenu::initialize_save_file(int save_file) {
    save_file_ = std::clamp(save_file, 1, SAVE_FILE_COUNT);
    // Freshly from the file: the save menu's copy may be older than the store's.
    if (SaveLoad* store = save_load.get()) {
        store->load_data();
        data = store->saved_data();
    }
    const StoryRecord* stored = data.save_file(save_file_);
    // A file without a record starts from a default StoryRecord.
    entry_ = stored ? *stored : StoryRecord{};
    for (int i = 0; i < ROWS; ++i) {
        // For example, a stored 2 is "random" for mirror, which has three values, but falls back
        // to 0, "yes", for cutscenes, which has two.
        const int code = entry_.*MODIFIERS[i].field;
        // A code the menu cannot show counts as the first value.
        values_[static_cast<size_t>(i)] = code >= 0 && code < MODIFIERS[i].value_count ? code : 0;
    }
    run_started_ = entry_.time > 0.0;
    if (run_started_) {
        for (auto& container : arrow_containers)
            if (sb::Node2D* arrows = container.get()) arrows->visible = false;
        if (OptionList* list = options.get()) {
            // Each removal moves the rest up, so index 0 is the next row every time. Six removals
            // from the full list of seven leave "back" alone at 0, which is then selected.
            for (int i = 0; i < ROWS; ++i) list->remove_option(0);
            list->select_option(0);
        }
    }
    build_texts();
    show_values();
}

void ModifiersMenu::show_values() {
    for (int i = 0; i < ROWS; ++i) {
        const auto at = static_cast<size_t>(i);
        if (MenuLabel* value = label_values[at].get())
            value->text = tr(MODIFIERS[i].value_keys[values_[at]]);
    }
    // Pausing matters only with the timer shown; the row stays changeable either way.
    const bool timer_on = values_[SPEEDRUN_ROW] == 1;
    // Dimmed only while the rows can still be changed and the timer is off; in a started run the
    // row keeps full opacity.
    rows_[PAUSABLE_ROW].set_opacity(!run_started_ && !timer_on ? DIMMED : 1.0f);
}

void ModifiersMenu::step(int row, int by) {
    if (row < 0 || row >= ROWS) return;
    const int count = MODIFIERS[row].value_count;
    int& value = values_[static_cast<size_t>(row)];
    // The remainder of a negative number is negative in C++, so count is added before the second
    // remainder. Stepping back from 0 with three values gives -1, then 2; stepping forward from 2
    // gives 3 % 3 = 0.
    value = ((value + by) % count + count) % count;
    play_lateral();
    show_values();
}

void ModifiersMenu::accept_option(const std::string& option, int /*option_index*/) {
    if (option == "back") return cancel();
    if (option != "marker2d") return;
    play_accept();
    // Accepting on a row changes no value and jumps to "back".
    if (OptionList* list = options.get()) list->select_option(BACK_OPTION);
}

void ModifiersMenu::increase(const std::string& option, int option_index) {
    if (option != "marker2d") return play_invalid();
    step(option_index, +1);
}

void ModifiersMenu::decrease(const std::string& option, int option_index) {
    if (option != "marker2d") return play_invalid();
    step(option_index, -1);
}

void ModifiersMenu::cancel() {
    play_back();
    // Saved before the loader is told to switch screens, so the save menu it returns to can find
    // the new values in the store.
    store_selection();
    if (OptionList* list = options.get()) list->active = false;
    if (MenuNavigationCalls* loader = navigation()) loader->modifiers_to_save();
}

void ModifiersMenu::store_selection() {
    SaveLoad* store = save_load.get();
    // With no store the choices are dropped, and cancel() still leaves the screen.
    if (!store) return;
    // Stored on every exit, changed or not, so the record always holds all six.
    StoryRecord record = entry_;
    // Starting from a copy of entry_ keeps the record's other fields, such as its time. A code
    // that was out of range on loading is replaced here by the 0 shown for it.
    for (int i = 0; i < ROWS; ++i) record.*MODIFIERS[i].field = values_[static_cast<size_t>(i)];
    store->save_story_record(save_file_, record);
    store->save_default_save_file(save_file_);
}

std::unique_ptr<sb::Node> build_modifiers_menu() {
    return std::make_unique<ModifiersMenu>();
}

}  // namespace sb::game
