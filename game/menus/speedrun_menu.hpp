// The speedrun menu: the global speedrun mode (the save and pause menus show the speedrun time,
// and the pause menu offers to restart the whole game) and whether pausing stops the speedrun
// clock. The choices are kept in the save data and hold from the game's start; loading a story
// sets both again from that save file's modifiers.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/menus/menu_screen.hpp"
#include "game/menus/value_row.hpp"

namespace sb::game {

class SpeedrunMenu : public MenuScreen {
  public:
    SpeedrunMenu();

    // --- set in the scene ---------------------------------------------------------------------
    std::array<sb::Handle<MenuLabel>, 2> label_values;
    // The title, the two captions, "back" and the explanation.
    std::array<sb::Handle<MenuLabel>, 5> labels;

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    bool speedrun_mode() const { return speedrun_mode_; }
    bool pausable() const { return pausable_; }

  protected:
    void enter_tree() override;

  private:
    void build_texts();
    void show_values();
    void load_choices();

    std::array<ValueRow, 2> rows_;
    bool speedrun_mode_ = false;
    bool pausable_ = false;
};

std::unique_ptr<sb::Node> build_speedrun_menu();

}  // namespace sb::game
