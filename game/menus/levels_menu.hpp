// The level select of levels mode: any level from the tutorial to level 100 (and the final level
// once unlocked), what follows a win (the next level, the same again, or a random one), mirror and
// swap (no, yes, or drawn per level), and "play". A preview shows the chosen level as the chosen
// mirror and swap make it look. The choices stay in Global for the next visit.
#pragma once

#include <array>
#include <memory>

#include "game/menus/menu_screen.hpp"
#include "game/menus/value_row.hpp"

namespace sb {
class Sprite2D;
}

namespace sb::game {

class LevelsMenu : public MenuScreen {
  public:
    // The preview is the level's picture at 3/7 of its size.
    static constexpr Vec2 PREVIEW_AT{128.0f, 24.0f};
    static constexpr Vec2 PREVIEW_SIZE{192.0f, 110.0f};
    static constexpr float DIMMED = 0.5f;
    static constexpr int QUICK_STEP = 10;

    LevelsMenu();

    // --- set in the scene ---------------------------------------------------------------------
    sb::Handle<MenuLabel> level_label;
    sb::Handle<MenuLabel> when_winning_label;
    sb::Handle<MenuLabel> mirror_label;
    sb::Handle<MenuLabel> swap_label;
    // Level, when winning, mirror, swap, play, back.
    std::array<sb::Handle<MenuLabel>, 6> labels;
    sb::Handle<sb::Node2D> on_clear_arrows;
    sb::Handle<sb::Sprite2D> preview_image;

    void initialize() override;
    void unlock_last_level() override { max_level_ = FINAL_LEVEL; }

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void increase_quick(const std::string& option, int option_index) override;
    void decrease_quick(const std::string& option, int option_index) override;
    void cancel() override;

    int current_level() const { return current_level_; }
    int when_winning() const { return when_winning_option_; }
    int mirror() const { return mirror_; }
    int swap() const { return swap_; }
    int max_level() const { return max_level_; }
    // The preview variant last asked for, and whether a picture is shown.
    LevelPreviewsCalls::Variant shown_variant() const { return shown_variant_; }
    bool preview_shown() const;

  protected:
    void enter_tree() override;

  private:
    void build_texts();
    void change_level(int by, bool quick);
    void show_level();
    void show_when_winning();
    void show_choice(MenuLabel* label, int value);
    void store_choices() const;
    void select(int option);

    ValueRow level_row_;
    ValueRow when_winning_row_;
    ValueRow mirror_row_;
    ValueRow swap_row_;
    int current_level_ = TUTORIAL_LEVEL;
    int when_winning_option_ = 0;
    int mirror_ = 0;
    int swap_ = 0;
    int max_level_ = LAST_REGULAR_LEVEL;
    LevelPreviewsCalls::Variant shown_variant_ = LevelPreviewsCalls::PLAIN;
};

std::unique_ptr<sb::Node> build_levels_menu();

}  // namespace sb::game
