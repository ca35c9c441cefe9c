// The video menu: full screen and pixel-perfect scaling, which take effect with "apply", and the
// four switches of the CRT effect (curvature, scanlines, distortion, aberration), which take
// effect at once and are stored on leaving. Full screen shows the window's actual mode; a choice
// not applied is dropped on leaving. Phones have no window to set: only the four switches.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/menus/menu_screen.hpp"
#include "game/menus/value_row.hpp"

namespace sb::game {

class VideoMenu : public MenuScreen {
  public:
    // After "apply", the window's size changes are the menu's own for this long.
    static constexpr double APPLY_SETTLE_SECONDS = 0.2;
    static constexpr int ROWS = 6;  // full screen, pixel perfect, the four switches

    VideoMenu();
    ~VideoMenu() override;

    // --- set in the scene ---------------------------------------------------------------------
    std::array<sb::Handle<MenuLabel>, ROWS> label_values;
    // The title, the six captions, "apply" and "back".
    std::array<sb::Handle<MenuLabel>, ROWS + 3> labels;

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    // --- the shown values -----------------------------------------------------------------------
    bool fullscreen = false;
    bool pixel_perfect = false;
    bool curvature = true;
    bool scanlines = true;
    bool distortion = true;
    bool aberration = true;

  protected:
    void enter_tree() override;
    void exit_tree() override;

  private:
    void build_texts();
    void read_settings();
    void show_values();
    void toggle(int row);
    void apply();
    void save_switches();
    void leave();
    void on_window_size_changed();
    int back_option() const;

    std::array<ValueRow, ROWS> rows_;
    sb::Handle<sb::Node2D> screen_block_;
    bool size_changing_on_apply_ = false;
    uint64_t size_connection_ = 0;
    bool connected_ = false;
};

std::unique_ptr<sb::Node> build_video_menu();

}  // namespace sb::game
