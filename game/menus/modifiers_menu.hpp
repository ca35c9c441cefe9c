// The modifiers menu of one save file: whether cutscenes are shown, the speedrun timer and whether
// pausing stops it, normal or random level order, and mirroring and swapping of the two heirs (no,
// yes, or drawn per level). Opened from the save menu for the selected file, it returns there. The
// modifiers change only before the file is first played; afterwards the menu shows them and offers
// only "back".
#pragma once

#include <array>
#include <memory>

#include "game/menus/menu_screen.hpp"
#include "game/menus/value_row.hpp"

namespace sb::game {

class ModifiersMenu : public MenuScreen {
  public:
    static constexpr int ROWS = 6;
    static constexpr float DIMMED = 0.5f;

    ModifiersMenu();

    // --- set in the scene ---------------------------------------------------------------------
    std::array<sb::Handle<MenuLabel>, ROWS> label_values;
    // The title, the six captions and "back".
    std::array<sb::Handle<MenuLabel>, ROWS + 2> labels;
    std::array<sb::Handle<sb::Node2D>, ROWS> arrow_containers;

    void initialize_save_file(int save_file) override;

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    // The six values in row order: cutscenes, speedrun timer, pausable, order, mirror, swap.
    const std::array<int, ROWS>& values() const { return values_; }
    bool run_started() const { return run_started_; }
    int shown_save_file() const { return save_file_; }

  protected:
    void enter_tree() override;

  private:
    void build_texts();
    void show_values();
    void step(int row, int by);
    void store_selection();

    std::array<ValueRow, ROWS> rows_;
    sb::Handle<MenuLabel> file_label_;
    int save_file_ = 1;
    StoryRecord entry_;
    std::array<int, ROWS> values_{};
    bool run_started_ = false;
};

std::unique_ptr<sb::Node> build_modifiers_menu();

}  // namespace sb::game
