// The data menu: "delete everything", set to yes or no, and "apply". Applied with yes, every file
// the game keeps is deleted (the save data of all nine files, the achievements, the settings and
// bindings), the shared state is cleared and the game starts over from its beginning. With no,
// "apply" does nothing.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/menus/menu_screen.hpp"
#include "game/menus/value_row.hpp"

namespace sb::game {

class DataMenu : public MenuScreen {
  public:
    DataMenu();

    // --- set in the scene ---------------------------------------------------------------------
    std::array<sb::Handle<MenuLabel>, 1> label_values;
    // The title, the caption, "apply" and "back".
    std::array<sb::Handle<MenuLabel>, 4> labels;

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    bool delete_chosen() const { return delete_; }
    // The files the last "apply" could not delete.
    const std::vector<std::string>& left_behind() const { return left_behind_; }

  protected:
    void enter_tree() override;

  private:
    void build_texts();
    void show_value();
    void apply();

    ValueRow row_;
    bool delete_ = false;
    bool applied_ = false;
    std::vector<std::string> left_behind_;
};

std::unique_ptr<sb::Node> build_data_menu();

}  // namespace sb::game
