// The save menu, where story mode starts: it steps through the nine save files and shows for the
// selected one its level, retries, play time, a preview of its level and how many modifiers it
// uses; it starts or continues the file, opens its modifiers, or deletes it after a yes/no
// question (`DeleteOptionsController`).
#pragma once

#include <array>
#include <memory>

#include "game/menus/menu_screen.hpp"

namespace sb {
class Sprite2D;
}

namespace sb::game {

class SaveMenu;

// The yes/no question before a save file is deleted. Its list starts on "no".
class DeleteOptionsController : public sb::Node2D, public OptionListController {
  public:
    DeleteOptionsController() : Node2D("delete_options_controller") {}

    // --- set in the scene ---------------------------------------------------------------------
    sb::Handle<OptionList> options;
    sb::Handle<sb::Node2D> question;
    sb::Handle<sb::Node2D> save_file_options;
    sb::Handle<OptionList> save_menu_options;
    sb::Handle<SaveMenu> save_menu;
    sb::Handle<MenuLabel> question_label;
    std::array<sb::Handle<MenuLabel>, 2> answer_labels;
    std::vector<sb::Handle<sb::Node>> clickable_areas;

    void initialize(int save_file);
    bool is_open() const;

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;
    void play_selection() override;
    UiSounds* get_ui_sounds() override;
    std::vector<sb::Handle<sb::Node>>* get_clickable_areas() override { return &clickable_areas; }

  protected:
    void enter_tree() override;

  private:
    void close();
    void set_areas_enabled(bool enabled);
    int save_file_ = 1;
    bool areas_initialized_ = false;
};

class SaveMenu : public MenuScreen {
  public:
    static constexpr int SAVE_FILES = 9;

    SaveMenu();

    // --- set in the scene ---------------------------------------------------------------------
    // Save number, level, retries, time.
    std::array<sb::Handle<MenuLabel>, 4> save_info_labels;
    // "sm_save", "mm_play", "sm_modifiers", "sm_delete", "sm_back", "sm_level", "sm_retries",
    // "sm_time", "sm_delete_save", "yes", "no".
    std::array<sb::Handle<MenuLabel>, 11> labels;
    sb::Handle<sb::Sprite2D> preview_image;
    sb::Handle<DeleteOptionsController> delete_options_controller;
    sb::Handle<sb::Node2D> save_file_options;

    void initialize() override;
    void delete_save_file();
    void disable_clickable_areas();
    void enable_clickable_areas();

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    int current_save_file() const { return current_save_file_; }
    // The number of modifiers the shown file uses, and whether its label is dimmed.
    int modifier_count() const { return modifier_count_; }

  protected:
    void enter_tree() override;

  private:
    void build_texts();
    void step_save_file(int step);
    void preview_save_file(int save_file);
    void show_preview(const StoryRecord& entry);
    StoryRecord entry_of(int save_file) const;

    int current_save_file_ = 1;
    int modifier_count_ = 0;
};

std::unique_ptr<sb::Node> build_save_menu();

}  // namespace sb::game
