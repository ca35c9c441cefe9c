// The title screen: the game's name between the two heirs, and four choices: play a story on a
// save file, the level select, the settings, and leaving the game (not on phones). Two back
// presses leave the game. After the end credits the heirs come together instead of fading in.
#pragma once

#include <array>
#include <memory>

#include "engine/core/tween.hpp"
#include "game/menus/menu_screen.hpp"

namespace sb {
class AnimatedSprite2D;
}

namespace sb::game {

class MainMenu : public MenuScreen {
  public:
    static constexpr double QUIT_DELAY = 0.3;
    static constexpr double FADE_IN_SECONDS = 0.8;
    static constexpr double FUSE_SECONDS = 1.2;

    MainMenu();

    // --- set in the scene ---------------------------------------------------------------------
    std::array<sb::Handle<MenuLabel>, 4> labels;
    sb::Handle<sb::Node2D> layout;
    sb::Handle<MenuLabel> logo;
    sb::Handle<sb::AnimatedSprite2D> wizard_left;
    sb::Handle<sb::AnimatedSprite2D> wizard_right;

    void play_wizards_fusion_animation() override;

    void accept_option(const std::string& option, int option_index) override;
    void increase(const std::string& option, int option_index) override;
    void decrease(const std::string& option, int option_index) override;
    void cancel() override;

    bool is_active() const { return active_; }
    bool is_fusion() const { return fusion_; }
    // The animation playing or played last: "fade_in", "fuse" or "".
    const std::string& current_animation() const { return animation_; }

  protected:
    void enter_tree() override;
    void ready() override;

  private:
    void build_texts();
    void play_animation(const std::string& name);
    void leave_game();

    bool active_ = true;
    bool fusion_ = false;
    std::string animation_;
    std::shared_ptr<sb::Tween> tween_;
};

std::unique_ptr<sb::Node> build_main_menu();

}  // namespace sb::game
