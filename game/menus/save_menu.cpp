/*
 * Builds the save file screen from the LAYOUT table and shows one file's record at a time. The
 * constructor turns each table row into a node and files it in the arrays and option lists that
 * later code indexes by number. After entering the tree, build_texts fills in the translated texts
 * and ends in preview_save_file, which redraws everything that depends on current_save_file_ and
 * runs again on each step or deletion. Deleting goes through DeleteOptionsController, which swaps
 * the choices for a yes or no question, calls back into the menu on yes, and then hands control
 * back to the menu's list.
 */
#include "game/menus/save_menu.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/presentation/ui_sounds.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/main_scene_calls.hpp"
#include "game/state/number_texts.hpp"

namespace sb::game {

namespace {

// Size of the preview's mask in LAYOUT, and the size show_preview scales each picture to.
constexpr Vec2 PREVIEW_SIZE{144.0f, 82.0f};
constexpr float ROW_SEPARATION = 8.0f;
// Opacity of the modifiers label once the file has been played.
constexpr float DIMMED = 0.6f;

// The modifiers the shown count counts.
int modifiers_used(const StoryRecord& entry) {
    // A code of 0 or less counts as unused, and each positive one counts once whatever its size:
    // cutscenes 1, mirror 2 and the rest 0 give 2.
    int count = 0;
    for (int code : {entry.cutscenes, entry.speedrun_timer, entry.order, entry.mirror, entry.swap})
        if (code > 0) ++count;
    return count;
}

// --- the layout ----------------------------------------------------------------------------------
// The right half holds the choices (or the delete question), the left half the file's record: the
// preview in a frame a pixel wider all round, then level, retries and time.

enum class Kind {
    RECT,     // a filled rectangle of `size` in `colour`
    GROUP,    // a node that shows or hides its children together
    LIST,     // the menu's option list and its arrow
    ROW,      // the option row that steps through the files, `size.x` wide
    LABEL,    // a label; a `size.x` box centres its text; `index` in `labels`, if any
    INFO,     // a label at `index` in `save_info_labels`
    VALUE,    // an INFO label right-aligned in a `size` box, in `colour`
    PICTURE,  // the preview sprite, from its top-left corner
};
// How a label's text is made: a fixed text, a text key as it is or in upper case, or by code.
enum class Text { BY_CODE, FIXED, KEY, UPPER };
// The option list a row joins.
enum class Joins { NO_LIST, MENU, ANSWERS };

// One row of LAYOUT. Row order matters: a parent must come before its children, the LIST before
// the first row that joins MENU, and rows join their list in table order. That makes the menu's
// indices "<" 0, play 1, modifiers 2, delete 3 and back 4, and the answers' yes 0 and no 1,
// numbers that code further down uses directly.
struct Piece {
    Kind kind;
    const char* name;
    const char* parent;  // an earlier GROUP or ROW, or "" for the screen
    Vec2 at;
    Vec2 size;
    int z;
    const char* colour;
    bool hidden;
    int index;  // in `labels` (LABEL) or `save_info_labels` (INFO, VALUE); -1: neither
    Text text;
    const char* key;
    Joins joins;
};

using enum Kind;
using enum Text;
using enum Joins;

// clang-format off
constexpr Piece LAYOUT[] = {
//   kind     name                 parent               at          size          z    colour     hidden #   text     key             joins
    {RECT,    "background",        "",                  {0, 0},     {448, 256},   -10, "#1b1a2b", false, -1, BY_CODE, nullptr,        NO_LIST},
    {LIST,    "options",           "",                  {0, 0},     {0, 0},       0,   nullptr,   false, -1, BY_CODE, nullptr,        NO_LIST},
    {ROW,     "<",                 "",                  {0, 22},    {448, 16},    0,   nullptr,   false, -1, BY_CODE, nullptr,        MENU},
    {LABEL,   "previous",          "<",                 {0, 0},     {0, 0},       0,   nullptr,   false, -1, FIXED,   "<",            NO_LIST},
    {LABEL,   "save_text",         "<",                 {0, 0},     {0, 0},       0,   nullptr,   false, 0,  UPPER,   "sm_save",      NO_LIST},
    {INFO,    "save_number",       "<",                 {0, 0},     {0, 0},       0,   nullptr,   false, 0,  BY_CODE, nullptr,        NO_LIST},
    {LABEL,   "next",              "<",                 {0, 0},     {0, 0},       0,   nullptr,   false, -1, FIXED,   ">",            NO_LIST},
    {GROUP,   "save_file_options", "",                  {0, 0},     {0, 0},       0,   nullptr,   false, -1, BY_CODE, nullptr,        NO_LIST},
    {LABEL,   "play",              "save_file_options", {224, 70},  {224, 16},    0,   nullptr,   false, 1,  UPPER,   "mm_play",      MENU},
    {LABEL,   "modifiers",         "save_file_options", {224, 94},  {224, 16},    0,   nullptr,   false, 2,  UPPER,   "sm_modifiers", MENU},
    {LABEL,   "delete",            "save_file_options", {224, 118}, {224, 16},    0,   nullptr,   false, 3,  UPPER,   "sm_delete",    MENU},
    {LABEL,   "back",              "save_file_options", {224, 142}, {224, 16},    0,   nullptr,   false, 4,  UPPER,   "sm_back",      MENU},
    {RECT,    "preview_frame",     "",                  {47, 57},   {146, 84},    -5,  "#575478", false, -1, BY_CODE, nullptr,        NO_LIST},
    {RECT,    "preview_mask",      "",                  {48, 58},   PREVIEW_SIZE, -4,  "#0b0a12", false, -1, BY_CODE, nullptr,        NO_LIST},
    {PICTURE, "preview_image",     "",                  {48, 58},   PREVIEW_SIZE, -3,  nullptr,   true,  -1, BY_CODE, nullptr,        NO_LIST},
    {LABEL,   "caption_0",         "",                  {24, 152},  {0, 0},       0,   nullptr,   false, 5,  KEY,     "sm_level",     NO_LIST},
    {VALUE,   "value_0",           "",                  {24, 152},  {192, 16},    0,   "#f4e1a1", false, 1,  BY_CODE, nullptr,        NO_LIST},
    {LABEL,   "caption_1",         "",                  {24, 172},  {0, 0},       0,   nullptr,   false, 6,  KEY,     "sm_retries",   NO_LIST},
    {VALUE,   "value_1",           "",                  {24, 172},  {192, 16},    0,   "#f4e1a1", false, 2,  BY_CODE, nullptr,        NO_LIST},
    {LABEL,   "caption_2",         "",                  {24, 192},  {0, 0},       0,   nullptr,   false, 7,  KEY,     "sm_time",      NO_LIST},
    {VALUE,   "value_2",           "",                  {24, 192},  {192, 16},    0,   "#f4e1a1", false, 3,  BY_CODE, nullptr,        NO_LIST},
    // The delete question, over the choices while it is open; its text is made when it opens.
    {GROUP,   "delete_question",   "",                  {0, 0},     {0, 0},       0,   nullptr,   true,  -1, BY_CODE, nullptr,        NO_LIST},
    {LABEL,   "question",          "delete_question",   {224, 70},  {224, 16},    0,   nullptr,   false, 8,  BY_CODE, nullptr,        NO_LIST},
    {LABEL,   "yes",               "delete_question",   {224, 102}, {224, 16},    0,   nullptr,   false, 9,  KEY,     "yes",          ANSWERS},
    {LABEL,   "no",                "delete_question",   {224, 122}, {224, 16},    0,   nullptr,   false, 10, KEY,     "no",           ANSWERS},
};
// clang-format on

}  // namespace

// --- the save menu
// ---------------------------------------------------------------------------------

SaveMenu::SaveMenu() : MenuScreen("save_menu") {
    // The GROUP and ROW nodes made so far, by name, for the rows that name them as parent.
    std::vector<std::pair<std::string_view, sb::Node2D*>> groups;
    auto parent_of = [&](const Piece& p) -> sb::Node* {
        for (auto& [name, node] : groups)
            if (name == p.parent) return node;
        // No group has an empty name, so "" ends up here, and so would a parent that comes later
        // in the table.
        return this;
    };
    OptionList* list = nullptr;
    std::vector<sb::Handle<sb::Node2D>> answers;
    for (const Piece& p : LAYOUT) {
        sb::Node* parent = parent_of(p);
        sb::Node2D* node = nullptr;
        switch (p.kind) {
            case RECT:
                node = parent->add<sb::ColorRect>(p.name, p.size, Color::hex(p.colour));
                break;
            case GROUP:
                node = parent->add<sb::Node2D>(p.name);
                break;
            case LIST:
                node = list = make_option_list(p.name);
                // Kept in list as well, since the MENU rows and the delete controller below need
                // it.
                break;
            case ROW: {
                auto* row = parent->add<OptionRow>(p.name);
                row->width = p.size.x;
                row->separation = ROW_SEPARATION;
                node = row;
                break;
            }
            case LABEL:
            case INFO:
            case VALUE: {
                MenuLabel* label =
                    add_label(parent, p.name, p.at, p.kind == LABEL ? p.size.x : 0.0f);
                if (p.kind == VALUE) {
                    label->size = p.size;
                    label->horizontal_alignment = HorizontalAlignment::Right;
                    label->font_color = Color::hex(p.colour);
                }
                if (p.text == FIXED) label->text = p.key;
                // The same index means different arrays by kind: modifiers, a LABEL with 2, goes
                // to labels[2], while value_1, a VALUE with 2, goes to save_info_labels[2].
                if (p.index >= 0)
                    (p.kind == LABEL ? labels.data() : save_info_labels.data())[p.index] = label;
                node = label;
                break;
            }
            case PICTURE: {
                auto* picture = parent->add<sb::Sprite2D>(p.name);
                // The sprite is placed by its top-left corner, so it lines up with preview_mask at
                // the same position.
                picture->centered = false;
                preview_image = picture;
                node = picture;
                break;
            }
        }
        node->position = p.at;
        node->z_index = p.z;
        node->visible = !p.hidden;
        if (p.kind == GROUP || p.kind == ROW) groups.emplace_back(p.name, node);
        // For "<" it is the whole row that joins the list, not the labels inside it.
        if (p.joins == MENU) list->options.push_back(sb::Handle<sb::Node2D>(node));
        if (p.joins == ANSWERS) answers.push_back(sb::Handle<sb::Node2D>(node));
    }
    save_file_options = dynamic_cast<sb::Node2D*>(get_node("save_file_options"));

    // The controller is wired up last because it needs the nodes, the menu's list and the answers
    // that the loop made.
    auto* controller = add<DeleteOptionsController>();
    controller->question = dynamic_cast<sb::Node2D*>(get_node("delete_question"));
    controller->save_file_options = save_file_options;
    controller->save_menu_options = list;
    controller->save_menu = this;
    controller->question_label = labels[8];
    auto* question_list = controller->add<OptionList>("options");
    // Starts switched off, so that the menu's list alone takes input until the question opens.
    question_list->active = false;
    question_list->controller = controller;
    // Both lists share one arrow, so at most one of them should be active at a time.
    question_list->selection_arrow = list->selection_arrow;
    question_list->options = answers;
    controller->answer_labels = {labels[9], labels[10]};
    controller->options = question_list;
    delete_options_controller = controller;
}

void SaveMenu::enter_tree() {
    sb::Handle<sb::Node> self(this);
    // Texts wait for a deferred call, so a file chosen by initialize in the meantime is the one
    // previewed. The handle is tested before the menu is touched, in case it is gone by then.
    call_deferred([this, self] {
        if (self) build_texts();
    });
}

void SaveMenu::build_texts() {
    for (const Piece& p : LAYOUT) {
        // The fixed arrows and the question, whose text is made on opening, are skipped. Each row
        // that passes needs an index of 0 or more, because it is used on labels unchecked.
        if (p.kind != LABEL || (p.text != KEY && p.text != UPPER)) continue;
        if (MenuLabel* label = labels[static_cast<size_t>(p.index)].get())
            label->text = p.text == UPPER ? tr_upper(p.key) : tr(p.key);
    }
    for (auto& label : labels) apply_theme(label.get());
    for (auto& label : save_info_labels) apply_theme(label.get());
    // The two arrows have no index and so are in neither array; they are found by their path under
    // the "<" row.
    for (sb::Node* node : {get_node("</previous"), get_node("</next")})
        apply_theme(dynamic_cast<MenuLabel*>(node));
    // Comes last because it adds the count to the modifiers text that the loop has just set.
    preview_save_file(current_save_file_);
}

void SaveMenu::initialize() {
    // Starts on the stored default file, or on file 1 when that number is out of range.
    int file = data.default_save_file;
    if (file < 1 || file > SAVE_FILES) file = 1;
    preview_save_file(file);
}

// Returns a copy, or a default record if the file is not stored, so callers need no null check and
// keep their values when data is replaced.
StoryRecord SaveMenu::entry_of(int save_file) const {
    const StoryRecord* entry = data.save_file(save_file);
    return entry ? *entry : StoryRecord{};
}

void SaveMenu::preview_save_file(int save_file) {
    // Clamped so that the lookups below get a file from 1 to SAVE_FILES whatever was passed in.
    current_save_file_ = std::clamp(save_file, 1, SAVE_FILES);
    if (!data.save_file(current_save_file_)) {
        // A file never stored is created fresh, as a reset would.
        if (SaveLoad* store = save_load.get()) {
            store->delete_save_file(current_save_file_);
            // data is read again after the store has changed, or entry_of below would still find
            // no record. Without a store, the default record is shown.
            data = store->saved_data();
        }
    }
    const StoryRecord entry = entry_of(current_save_file_);
    const bool speedrun = Global::get().speedrun_mode;
    const int retries = entry.retries;
    double time = speedrun ? entry.speedrun_time : entry.time;
    // A time that is negative, infinite or not a number counts as 0, which also makes the file
    // count as unplayed for the dimming below.
    if (!std::isfinite(time) || time < 0.0) time = 0.0;
    modifier_count_ = modifiers_used(entry);
    // The random index wins whenever it is set, even if it is 0; otherwise the plain level is
    // shown.
    const int shown_level = entry.random_levels_index.value_or(entry.level);

    if (MenuLabel* number = save_info_labels[0].get())
        number->text = std::to_string(current_save_file_);
    if (MenuLabel* value = save_info_labels[1].get()) value->text = level_number_text(shown_level);
    if (MenuLabel* value = save_info_labels[2].get()) value->text = retries_number_text(retries);
    if (MenuLabel* value = save_info_labels[3].get()) {
        value->text =
            entry.speedrun_timer == 1 ? speedrun_time_text(time) : time_text(std::floor(time));
    }
    // The number in the row has just been rewritten, so the row is laid out again.
    if (auto* row = dynamic_cast<OptionRow*>(get_node("<"))) row->arrange();
    if (MenuLabel* modifiers = labels[2].get()) {
        // The text is rebuilt from the key each time, so counts do not pile up. Two modifiers add
        // " (2)", and none leaves the bare word.
        modifiers->text = tr_upper("sm_modifiers");
        if (modifier_count_ > 0) modifiers->text += " (" + std::to_string(modifier_count_) + ")";
        // A played file keeps its modifiers: they are shown but no longer change.
        modifiers->modulate.a = time == 0.0 ? 1.0f : DIMMED;
    }
    show_preview(entry);
    if (OptionList* list = options.get()) list->select_option(-1);
}

void SaveMenu::show_preview(const StoryRecord& entry) {
    sb::Sprite2D* picture = preview_image.get();
    if (!picture) return;
    // Hidden first, so each early return below leaves the frame empty instead of showing the
    // previous file's picture.
    picture->visible = false;
    // A record without intro_cutscene set gets no picture.
    if (!entry.intro_cutscene) return;
    auto* previews = as_calls<LevelPreviewsCalls>(level_previews);
    if (!previews) return;
    const bool mirror = entry.mirror == 1;
    const bool swap = entry.swap == 1;
    // The case with both is tested first; otherwise a file with mirror and swap would get the
    // plain swap picture.
    auto variant = mirror && swap ? LevelPreviewsCalls::MIRROR_SWAP
                   : swap         ? LevelPreviewsCalls::SWAP
                   : mirror       ? LevelPreviewsCalls::MIRROR
                                  : LevelPreviewsCalls::PLAIN;
    sb::Texture texture =
        previews->get_preview(std::clamp(entry.level, TUTORIAL_LEVEL, FINAL_LEVEL), variant);
    // The size is checked because it divides below.
    if (!texture.valid() || texture.size.x <= 0 || texture.size.y <= 0) return;
    picture->texture = texture;
    // Each axis is scaled on its own to fill the box exactly: a texture of 288 by 164 gets 0.5 on
    // both.
    picture->scale = {PREVIEW_SIZE.x / static_cast<float>(texture.size.x),
                      PREVIEW_SIZE.y / static_cast<float>(texture.size.y)};
    picture->visible = true;
}

// Wraps at both ends: +1 from SAVE_FILES gives 1, and -1 from 1 gives SAVE_FILES. The clamp in
// preview_save_file would stop at the ends instead.
void SaveMenu::step_save_file(int step) {
    int next = current_save_file_ + step;
    if (next < 1) next = SAVE_FILES;
    if (next > SAVE_FILES) next = 1;
    play_lateral();
    preview_save_file(next);
}

void SaveMenu::accept_option(const std::string& option, int /*option_index*/) {
    MenuNavigationCalls* loader = navigation();
    OptionList* list = options.get();
    if (option == "<") {
        play_accept();
        // Accepting the file row changes no file; it moves the selection on.
        if (list) list->select_next();
    } else if (option == "play") {
        play_accept();
        // The list is switched off before the load starts, so no further choice is taken from it.
        // The file is then stored as the default, which initialize opens on when it is given that
        // data.
        if (list) list->active = false;
        if (SaveLoad* store = save_load.get()) store->save_default_save_file(current_save_file_);
        if (loader)
            loader->manage_load_save(current_save_file_, entry_of(current_save_file_), false);
    } else if (option == "modifiers") {
        play_accept();
        // Opens for a played file too: the dimmed label does not block the choice here.
        if (loader) loader->load_modifiers_menu(current_save_file_);
    } else if (option == "delete") {
        play_accept();
        // Nothing is deleted yet; that waits for a yes in the controller.
        if (auto* question = delete_options_controller.get())
            question->initialize(current_save_file_);
    } else if (option == "back") {
        cancel();
    }
}

void SaveMenu::increase(const std::string& option, int /*option_index*/) {
    // Back is the one option that refuses a sideways step.
    if (option == "back") return play_invalid();
    if (option != "<")
        if (OptionList* list = options.get()) list->select_option(0);
    step_save_file(+1);
}

void SaveMenu::decrease(const std::string& option, int /*option_index*/) {
    if (option == "back") return play_invalid();
    if (option != "<")
        if (OptionList* list = options.get()) list->select_option(0);
    step_save_file(-1);
}

void SaveMenu::cancel() {
    play_back();
    if (MenuNavigationCalls* loader = navigation()) loader->load_main_menu();
}

// Called by the controller on yes. Acts on current_save_file_, then reads data again and previews
// the same file, so the screen shows what the store now holds.
void SaveMenu::delete_save_file() {
    if (SaveLoad* store = save_load.get()) {
        store->delete_save_file(current_save_file_);
        data = store->saved_data();
    }
    preview_save_file(current_save_file_);
}

void SaveMenu::disable_clickable_areas() {
    for (auto& area : clickable_areas)
        if (sb::Node* node = area.get()) node->set_process_mode(ProcessMode::Disabled);
}

void SaveMenu::enable_clickable_areas() {
    for (auto& area : clickable_areas)
        if (sb::Node* node = area.get()) node->set_process_mode(ProcessMode::Inherit);
}

std::unique_ptr<sb::Node> build_save_menu() {
    return std::make_unique<SaveMenu>();
}

// --- the delete question -------------------------------------------------------------------------

void DeleteOptionsController::enter_tree() {
    // The answers' areas start off, since the question is hidden at first.
    set_areas_enabled(false);
}

bool DeleteOptionsController::is_open() const {
    return question && question->visible;
}

void DeleteOptionsController::set_areas_enabled(bool enabled) {
    for (auto& area : clickable_areas)
        if (sb::Node* node = area.get())
            node->set_process_mode(enabled ? ProcessMode::Inherit : ProcessMode::Disabled);
}

// Opens the question for a file. The number given here is stored and put in the text, while the
// deletion itself uses the menu's current_save_file_, which is what the menu passes in.
void DeleteOptionsController::initialize(int save_file) {
    save_file_ = save_file;
    // The menu's list goes off before the answers' list comes on, as the two share the arrow. The
    // 1 is the index of no, the answer that deletes nothing.
    if (OptionList* list = save_menu_options.get()) list->active = false;
    if (OptionList* list = options.get()) list->activate(1);
    if (save_file_options) save_file_options->visible = false;
    if (question) question->visible = true;
    if (MenuLabel* label = question_label.get())
        label->text = tr_upper("sm_delete_save") + " " + std::to_string(save_file);
    if (Global::get().mobile) {
        // On mobile the menu's areas go off at once, but the answers' areas come on in a deferred
        // call, so they are still off while the press that opened the question is being handled.
        if (SaveMenu* menu = save_menu.get()) menu->disable_clickable_areas();
        sb::Handle<sb::Node> self(this);
        call_deferred([this, self] {
            if (!self) return;
            areas_initialized_ = true;
            set_areas_enabled(true);
        });
    }
}

// Undoes initialize in the same order: the answers' list goes off before the menu's list comes
// back, with 3, the index of delete, selected. A new MENU row placed above delete in LAYOUT would
// shift that number.
void DeleteOptionsController::close() {
    if (question) question->visible = false;
    if (save_file_options) save_file_options->visible = true;
    if (OptionList* list = options.get()) list->active = false;
    if (OptionList* list = save_menu_options.get()) {
        list->activate(3);
        list->select_option(3);
    }
    if (Global::get().mobile) {
        if (SaveMenu* menu = save_menu.get()) menu->enable_clickable_areas();
        set_areas_enabled(false);
    }
}

void DeleteOptionsController::accept_option(const std::string& option, int /*option_index*/) {
    UiSounds* sounds = get_ui_sounds();
    if (option == "yes") {
        if (sounds) sounds->play_accept();
        // The deletion comes before close, so the menu already shows the fresh record when its
        // choices return. It also selects in the menu's list, which close then settles on delete.
        if (SaveMenu* menu = save_menu.get()) menu->delete_save_file();
        close();
    } else if (option == "no") {
        if (sounds) sounds->play_back();
        close();
    }
}

void DeleteOptionsController::increase(const std::string&, int) {
    // The answers stand one above the other, so a sideways step has nothing to change and just
    // gets the refusal sound, here and in decrease.
    if (UiSounds* sounds = get_ui_sounds()) sounds->play_invalid();
}
void DeleteOptionsController::decrease(const std::string&, int) {
    if (UiSounds* sounds = get_ui_sounds()) sounds->play_invalid();
}

// Has the same effect as answering no.
void DeleteOptionsController::cancel() {
    if (UiSounds* sounds = get_ui_sounds()) sounds->play_back();
    close();
}

void DeleteOptionsController::play_selection() {
    if (UiSounds* sounds = get_ui_sounds()) sounds->play_selection();
}

// The controller has no sounds of its own and borrows the menu's. The result is null when the menu
// is gone or has none, so callers check it.
UiSounds* DeleteOptionsController::get_ui_sounds() {
    SaveMenu* menu = save_menu.get();
    return menu ? menu->ui_sounds.get() : nullptr;
}

}  // namespace sb::game
