// The audio menu: the master, music and sound-effect levels, 0 to 100, each heard at once on its
// buses and stored on leaving. The music plays while the menu is open, also when it was opened
// from the pause menu, so the player hears what they set; it is paused again on leaving.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/menus/menu_screen.hpp"
#include "game/menus/value_row.hpp"

namespace sb::game {

class AudioMenu : public MenuScreen {
  public:
    static constexpr int ROWS = 3;  // master, music, sound effects
    static constexpr int QUICK_STEP = 10;

    AudioMenu();

    // --- set in the scene ---------------------------------------------------------------------
    std::array<sb::Handle<MenuLabel>, ROWS> label_values;
    // The title, the three captions and "back".
    std::array<sb::Handle<MenuLabel>, ROWS + 2> labels;

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void increase_quick(const std::string& option, int option_index) override;
    void decrease_quick(const std::string& option, int option_index) override;
    void cancel() override;

    AudioLevels levels() const { return {values_[0], values_[1], values_[2]}; }

    // An ordinary step up or down from `value`: by 1 up to 5, by 5 above (0 1 2 3 4 5 10 15 ...).
    static int step_up(int value);
    static int step_down(int value);

  protected:
    void enter_tree() override;

  private:
    void build_texts();
    void show_values();
    void change(const std::string& option, int row, int (*next)(int));
    void apply_buses();
    void leave();

    std::array<ValueRow, ROWS> rows_;
    std::array<int, ROWS> values_{100, 100, 100};
};

std::unique_ptr<sb::Node> build_audio_menu();

}  // namespace sb::game
