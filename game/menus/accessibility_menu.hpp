// The accessibility menu: extra time for every level's time limit, in fixed steps from 0 to 100
// percent, at the cost of the story achievements. It can be changed only during a game (opened
// from the pause menu); opened from the main menu it shows the explanation and offers only "back".
// On phones it also chooses how the left thumb steers its heir: strokes or the three-zone pad,
// kept in the settings and taken at once.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/menus/menu_screen.hpp"
#include "game/menus/value_row.hpp"

namespace sb::game {

class AccessibilityMenu : public MenuScreen {
  public:
    static constexpr std::array<int, 6> TIMES = {0, 10, 25, 50, 75, 100};  // percent
    static constexpr float DIMMED = 0.5f;

    AccessibilityMenu();

    // --- set in the scene ---------------------------------------------------------------------
    sb::Handle<MenuLabel> label_value;
    // The decrease and the increase arrow.
    std::array<sb::Handle<MenuLabel>, 2> arrows;
    Color enabled_color = Color::hex("#e6e4f0");
    Color disabled_color = Color::hex("#575478");
    // The title, the caption, "back" and the explanation.
    std::array<sb::Handle<MenuLabel>, 4> labels;

    void initialize_from_pause(bool from_pause) override;
    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    int extra_time() const { return extra_time_; }
    // Phones: the left heir is steered with the three-zone pad rather than strokes.
    bool touch_pad() const { return touch_pad_; }

  protected:
    void enter_tree() override;

  private:
    void build_texts();
    void show_value();
    void step(int by);
    void set_touch_pad(bool pad);

    ValueRow row_;
    // Phones only: the left thumb's row.
    ValueRow touch_row_;
    bool touch_pad_ = false;
    int extra_time_ = 0;
    int index_ = 0;
    bool from_pause_ = false;
};

std::unique_ptr<sb::Node> build_accessibility_menu();

}  // namespace sb::game
