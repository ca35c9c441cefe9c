// The keyboard test, shown once to a first keyboard player: hold the six default keys together
// (A, W, D for the left heir and the three arrows for the right one, by their positions on the
// board, named as the current layout prints them) for half a second. Some keyboards cannot report
// that many keys at once; a player whose test fails opens the keys finder with Tab, or skips.
#pragma once

#include <array>
#include <memory>

#include "engine/core/tween.hpp"
#include "engine/render/color_rect.hpp"
#include "game/menus/menu_screen.hpp"
#include "game/presentation/input_names.hpp"

namespace sb::game {

// One of the six keys: a cap that lights while its key is held.
class KeyVisualizerProper : public sb::Node2D {
  public:
    static constexpr double FADE_DURATION = 0.1;  // s
    static constexpr float SIZE = 28.0f;          // px
    static const Color DIM;
    static const Color LIT;

    explicit KeyVisualizerProper(int key);

    // 0 to 5: A, W, D, Left, Up, Right.
    int key = 0;
    sb::Handle<MenuLabel> key_label;
    sb::Handle<sb::ColorRect> color_rect;

    // The physical key watched.
    int physical_keycode() const;
    bool is_pressed() const { return pressed_; }
    // Follows the key's state; lights or dims on a change.
    void set_pressed(bool pressed);

  private:
    bool pressed_ = false;
    std::shared_ptr<sb::Tween> fade_;
};

class KeyboardTest : public MenuScreen {
  public:
    static constexpr double TIME_REQUIRED = 0.5;      // s all six held
    static constexpr double RETURN_COOLDOWN = 2.0;    // s before Tab opens the keys finder
    static constexpr double DONE_DISPLAY_TIME = 1.0;  // s the success panel shows

    KeyboardTest();

    // --- set in the scene ---------------------------------------------------------------------
    std::array<sb::Handle<KeyVisualizerProper>, 6> key_visualizers;
    sb::Handle<sb::Node2D> done;
    // Title, the two lines of help, the success panel's title and line.
    std::array<sb::Handle<MenuLabel>, 5> labels;
    InputNames input_names;

    void accept_option(const std::string&, int) override {}
    bool is_active() const { return active_; }
    double time_pressed() const { return time_pressed_; }

  protected:
    void enter_tree() override;
    void process(double delta) override;

  private:
    void finish();
    void mark_done();

    double time_pressed_ = 0.0;
    double open_time_ = 0.0;
    bool active_ = true;
};

std::unique_ptr<sb::Node> build_keyboard_test();

}  // namespace sb::game
