#include "game/menus/save_menu.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/flow/menu_loader.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/presentation/ui_sounds.hpp"

namespace sb::game {

namespace {

constexpr float SAVE_MENU_WIDTH = 448.0f;
// The right half holds the choices (or the delete question), the left half the file's record.
constexpr float CHOICES_X = 224.0f;
constexpr float CHOICES_WIDTH = 224.0f;
constexpr float INFO_X = 24.0f;
constexpr float INFO_WIDTH = 192.0f;
constexpr Vec2 PREVIEW_AT{48.0f, 58.0f};
constexpr Vec2 PREVIEW_SIZE{144.0f, 82.0f};
constexpr float DIMMED = 0.6f;

const char* const MODIFIER_KEYS[] = {"cutscenes", "speedrun_timer", "order", "mirror", "swap"};

int int_or_zero(const nlohmann::ordered_json& entry, const char* key) {
    return static_cast<int>(record_int(entry, key).value_or(0));
}

}  // namespace

// --- the save menu
// ---------------------------------------------------------------------------------

SaveMenu::SaveMenu() : MenuScreen("save_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{SAVE_MENU_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;

    OptionList* list = make_option_list();

    // Option 0: the row that steps through the files.
    auto* row = add<OptionRow>("<");
    row->position = {0.0f, 22.0f};
    row->width = SAVE_MENU_WIDTH;
    row->separation = 8.0f;
    add_label(row, "previous", {})->text = "<";
    labels[0] = add_label(row, "save_text", {});
    save_info_labels[0] = add_label(row, "save_number", {});
    add_label(row, "next", {})->text = ">";
    list->options.push_back(sb::Handle<sb::Node2D>(row));

    auto* block = add<sb::Node2D>("save_file_options");
    save_file_options = block;
    const char* const names[] = {"play", "modifiers", "delete", "back"};
    for (int i = 0; i < 4; ++i) {
        MenuLabel* label = add_label(
            block, names[i], {CHOICES_X, 70.0f + 24.0f * static_cast<float>(i)}, CHOICES_WIDTH);
        labels[static_cast<size_t>(1 + i)] = label;
        list->options.push_back(sb::Handle<sb::Node2D>(label));
    }

    // The record of the file: the preview in its frame, then level, retries and time.
    auto* frame = add<sb::ColorRect>(
        "preview_frame", Vec2{PREVIEW_SIZE.x + 2.0f, PREVIEW_SIZE.y + 2.0f}, Color::hex("#575478"));
    frame->position = {PREVIEW_AT.x - 1.0f, PREVIEW_AT.y - 1.0f};
    frame->z_index = -5;
    auto* mask = add<sb::ColorRect>("preview_mask", PREVIEW_SIZE, Color::hex("#0b0a12"));
    mask->position = PREVIEW_AT;
    mask->z_index = -4;
    auto* preview = add<sb::Sprite2D>("preview_image");
    preview->centered = false;
    preview->position = PREVIEW_AT;
    preview->visible = false;
    preview->z_index = -3;
    preview_image = preview;
    for (int i = 0; i < 3; ++i) {
        float y = 152.0f + 20.0f * static_cast<float>(i);
        labels[static_cast<size_t>(5 + i)] =
            add_label(this, std::string("caption_") + std::to_string(i), {INFO_X, y});
        MenuLabel* value = add_label(this, std::string("value_") + std::to_string(i), {INFO_X, y});
        value->size = {INFO_WIDTH, 16.0f};
        value->horizontal_alignment = HorizontalAlignment::Right;
        value->font_color = Color::hex("#f4e1a1");
        save_info_labels[static_cast<size_t>(1 + i)] = value;
    }

    // The delete question, over the choices while it is open.
    auto* question = add<sb::Node2D>("delete_question");
    question->visible = false;
    auto* controller = add<DeleteOptionsController>();
    controller->question = question;
    controller->save_file_options = block;
    controller->save_menu_options = list;
    controller->save_menu = this;
    labels[8] = add_label(question, "question", {CHOICES_X, 70.0f}, CHOICES_WIDTH);
    controller->question_label = labels[8];
    auto* answers = controller->add<OptionList>("options");
    answers->active = false;
    answers->controller = controller;
    answers->selection_arrow = list->selection_arrow;
    const char* const answer_names[] = {"yes", "no"};
    for (int i = 0; i < 2; ++i) {
        MenuLabel* label =
            add_label(question, answer_names[i],
                      {CHOICES_X, 102.0f + 20.0f * static_cast<float>(i)}, CHOICES_WIDTH);
        labels[static_cast<size_t>(9 + i)] = label;
        controller->answer_labels[static_cast<size_t>(i)] = label;
        answers->options.push_back(sb::Handle<sb::Node2D>(label));
    }
    controller->options = answers;
    delete_options_controller = controller;
}

void SaveMenu::enter_tree() {
    sb::Handle<sb::Node> self(this);
    call_deferred([this, self] {
        if (self) build_texts();
    });
}

void SaveMenu::build_texts() {
    const char* const upper_keys[] = {"sm_save", "mm_play", "sm_modifiers", "sm_delete", "sm_back"};
    for (int i = 0; i < 5; ++i)
        if (MenuLabel* label = labels[static_cast<size_t>(i)].get())
            label->text = tr_upper(upper_keys[i]);
    const char* const captions[] = {"sm_level", "sm_retries", "sm_time"};
    for (int i = 0; i < 3; ++i)
        if (MenuLabel* label = labels[static_cast<size_t>(5 + i)].get())
            label->text = tr(captions[i]);
    if (MenuLabel* yes = labels[9].get()) yes->text = tr("yes");
    if (MenuLabel* no = labels[10].get()) no->text = tr("no");
    for (auto& label : labels) apply_theme(label.get());
    for (auto& label : save_info_labels) apply_theme(label.get());
    for (sb::Node* node : {get_node("</previous"), get_node("</next")})
        apply_theme(dynamic_cast<MenuLabel*>(node));
    preview_save_file(current_save_file_);
}

void SaveMenu::initialize() {
    int file = static_cast<int>(record_int(*data, "default_save_file").value_or(1));
    if (file < 1 || file > SAVE_FILES) file = 1;
    preview_save_file(file);
}

SaveMenu::Record SaveMenu::entry_of(int save_file) const {
    const std::string key = SaveLoad::save_file_key(save_file);
    if (data->contains(key) && (*data)[key].is_object()) return (*data)[key];
    return Record::object();
}

void SaveMenu::preview_save_file(int save_file) {
    current_save_file_ = std::clamp(save_file, 1, SAVE_FILES);
    if (!data->contains(SaveLoad::save_file_key(current_save_file_))) {
        // A file never stored is created fresh, as a reset would.
        if (SaveLoad* store = save_load.get()) {
            store->delete_save_file(current_save_file_);
            data = store->get_loaded_data();
        }
    }
    const Record entry = entry_of(current_save_file_);
    const bool speedrun = Global::get().speedrun_mode;
    const int level = int_or_zero(entry, "level");
    const int retries = int_or_zero(entry, "retries");
    double time = record_number(entry, speedrun ? "speedrun_time" : "time").value_or(0.0);
    if (!std::isfinite(time) || time < 0.0) time = 0.0;
    modifier_count_ = 0;
    for (const char* key : MODIFIER_KEYS)
        if (int_or_zero(entry, key) > 0) ++modifier_count_;
    const int shown_level =
        entry.contains("random_levels_index") ? int_or_zero(entry, "random_levels_index") : level;

    if (MenuLabel* number = save_info_labels[0].get())
        number->text = std::to_string(current_save_file_);
    if (MenuLabel* value = save_info_labels[1].get())
        value->text = MenuLoader::get_level_number_string(shown_level);
    if (MenuLabel* value = save_info_labels[2].get())
        value->text = MenuLoader::get_retries_number_string(retries);
    if (MenuLabel* value = save_info_labels[3].get()) {
        value->text = int_or_zero(entry, "speedrun_timer") == 1
                          ? MenuLoader::get_speedrun_time_string(time)
                          : MenuLoader::get_time_string(std::floor(time));
    }
    if (auto* row = dynamic_cast<OptionRow*>(get_node("<"))) row->arrange();
    if (MenuLabel* modifiers = labels[2].get()) {
        modifiers->text = tr_upper("sm_modifiers");
        if (modifier_count_ > 0) modifiers->text += " (" + std::to_string(modifier_count_) + ")";
        // A played file keeps its modifiers: they are shown but no longer change.
        modifiers->modulate.a = time == 0.0 ? 1.0f : DIMMED;
    }
    show_preview(entry);
    if (OptionList* list = options.get()) list->select_option(-1);
}

void SaveMenu::show_preview(const Record& entry) {
    sb::Sprite2D* picture = preview_image.get();
    if (!picture) return;
    picture->visible = false;
    if (!record_flag(entry, "intro_cutscene").value_or(false)) return;
    auto* previews = as_calls<LevelPreviewsCalls>(level_previews);
    if (!previews) return;
    const bool mirror = int_or_zero(entry, "mirror") == 1;
    const bool swap = int_or_zero(entry, "swap") == 1;
    auto variant = mirror && swap ? LevelPreviewsCalls::MIRROR_SWAP
                   : swap         ? LevelPreviewsCalls::SWAP
                   : mirror       ? LevelPreviewsCalls::MIRROR
                                  : LevelPreviewsCalls::PLAIN;
    sb::Texture texture =
        previews->get_preview(std::clamp(int_or_zero(entry, "level"), 0, FINAL_LEVEL), variant);
    if (!texture.valid() || texture.size.x <= 0 || texture.size.y <= 0) return;
    picture->texture = texture;
    picture->scale = {PREVIEW_SIZE.x / static_cast<float>(texture.size.x),
                      PREVIEW_SIZE.y / static_cast<float>(texture.size.y)};
    picture->visible = true;
}

void SaveMenu::step_save_file(int step) {
    int next = current_save_file_ + step;
    if (next < 1) next = SAVE_FILES;
    if (next > SAVE_FILES) next = 1;
    play_lateral();
    preview_save_file(next);
}

void SaveMenu::accept_option(const std::string& option, int /*option_index*/) {
    MenuLoader* loader = menu_loader.get();
    OptionList* list = options.get();
    if (option == "<") {
        play_accept();
        if (list) list->select_next();
    } else if (option == "play") {
        play_accept();
        if (list) list->active = false;
        if (SaveLoad* store = save_load.get())
            store->save_data("default_save_file", current_save_file_);
        if (loader)
            loader->manage_load_save(current_save_file_, entry_of(current_save_file_), false);
    } else if (option == "modifiers") {
        play_accept();
        if (loader) loader->load_modifiers_menu(current_save_file_);
    } else if (option == "delete") {
        play_accept();
        if (auto* question = delete_options_controller.get())
            question->initialize(current_save_file_);
    } else if (option == "back") {
        cancel();
    }
}

void SaveMenu::increase(const std::string& option, int /*option_index*/) {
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
    if (MenuLoader* loader = menu_loader.get()) loader->load_main_menu();
}

void SaveMenu::delete_save_file() {
    if (SaveLoad* store = save_load.get()) {
        store->delete_save_file(current_save_file_);
        data = store->get_loaded_data();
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

void DeleteOptionsController::initialize(int save_file) {
    save_file_ = save_file;
    if (OptionList* list = save_menu_options.get()) list->active = false;
    if (OptionList* list = options.get()) list->activate(1);
    if (save_file_options) save_file_options->visible = false;
    if (question) question->visible = true;
    if (MenuLabel* label = question_label.get())
        label->text = tr_upper("sm_delete_save") + " " + std::to_string(save_file);
    if (Global::get().mobile) {
        if (SaveMenu* menu = save_menu.get()) menu->disable_clickable_areas();
        sb::Handle<sb::Node> self(this);
        call_deferred([this, self] {
            if (!self) return;
            areas_initialized_ = true;
            set_areas_enabled(true);
        });
    }
}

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
        if (SaveMenu* menu = save_menu.get()) menu->delete_save_file();
        close();
    } else if (option == "no") {
        if (sounds) sounds->play_back();
        close();
    }
}

void DeleteOptionsController::increase(const std::string&, int) {
    if (UiSounds* sounds = get_ui_sounds()) sounds->play_invalid();
}
void DeleteOptionsController::decrease(const std::string&, int) {
    if (UiSounds* sounds = get_ui_sounds()) sounds->play_invalid();
}

void DeleteOptionsController::cancel() {
    if (UiSounds* sounds = get_ui_sounds()) sounds->play_back();
    close();
}

void DeleteOptionsController::play_selection() {
    if (UiSounds* sounds = get_ui_sounds()) sounds->play_selection();
}

UiSounds* DeleteOptionsController::get_ui_sounds() {
    SaveMenu* menu = save_menu.get();
    return menu ? menu->ui_sounds.get() : nullptr;
}

}  // namespace sb::game
