// The end credits, run over the final level once it has been climbed: the title logo fades in and
// rises, eight pages of credits fade in and out one after another, the studio logo fades in, the
// whole screen fades out and the game returns to the main menu, 32 s after the start. They take no
// input. The menu loader creates them in the menu container and hands them itself.
//
// The menu container keeps running while the pause menu is up; the credits do not, so that their
// pages and their last fade wait under the pause instead of ending there.
#pragma once

#include <memory>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "game/state/main_scene_calls.hpp"

namespace sb {
class Label;
class Sprite2D;
class Timer;
}  // namespace sb

namespace sb::game {

class FullFade;

class EndCredits : public sb::Node2D, public EndCreditsCalls {
  public:
    // --- constants (s)
    // ----------------------------------------------------------------------------
    static constexpr double FADE_DURATION = 0.5;       // page fade-out, later pages' fade-in
    static constexpr double SLOW_FADE_DURATION = 1.0;  // logos, first page in, last page out
    static constexpr double END_FADE_DURATION = 2.0;   // the full-screen fade
    static constexpr double LOGO_MOVE_DURATION = 2.0;  // the title logo's rise
    static constexpr double CREDIT_DURATION = 3.0;     // between steps
    // After the last step: longer than its fade, so the credits end with the fade and not here.
    static constexpr double END_WAIT = 10.0;
    static constexpr float LOGO_RISE_Y = -90.0f;  // px above the screen's centre
    static constexpr int PAGE_COUNT = 8;
    static constexpr int THANKS_LINES = 10;
    static constexpr int SOUND_LINES = 11;
    static constexpr int FONT_LINES = 4;

    // --- layout (px, from the screen's centre, where the scene's origin sits) --------------------
    static constexpr float SCREEN_WIDTH = 448.0f;
    static constexpr float SCREEN_HEIGHT = 256.0f;
    static constexpr float TEXT_TOP = -68.0f;      // under the risen title logo
    static constexpr float TEXT_HEIGHT = 196.0f;   // to the bottom edge
    static constexpr float STUDIO_LOGO_Y = 30.0f;  // the middle of the text area
    static constexpr float STUDIO_LOGO_SCALE = 2.0f;
    static constexpr float VERSION_MARGIN = 4.0f;
    // The picture is drawn in one z order: the credits go over everything of the final level
    // (its views, night blockers and counters reach z 50), the fade over them and the main menu
    // that opens beneath it.
    static constexpr int CREDITS_Z = 60;
    static constexpr int FADE_Z = 70;

    EndCredits();

    // --- set in the scene
    // -------------------------------------------------------------------------
    sb::Handle<sb::Sprite2D> logo_tandrel;  // the game's title
    sb::Handle<sb::Sprite2D> logo_quorvel;  // the studio
    sb::Handle<sb::Label> credits_label;
    sb::Handle<sb::Label> version_label;
    sb::Handle<FullFade> full_fade;
    sb::Handle<sb::Timer> timer;

    // --- handed over by the menu loader
    // -----------------------------------------------------------
    sb::Handle<sb::Node> menu_loader;
    void hand_over(sb::Node* loader) override { menu_loader = loader; }

    // The text of page `page` in the current language, without colour; "" past the last.
    static std::string page_text(int page);

    // --- read by tests
    // ----------------------------------------------------------------------------
    int step_count() const { return step_; }
    int page_count() const { return page_; }
    bool has_finished() const { return finished_; }

  protected:
    void ready() override;
    void exit_tree() override;

  private:
    void next_step();
    void show_page();
    void finish();
    void move_fade_to_parent();
    // Fades `node` to opacity `to` over `seconds`, then calls `then`; the tween is the scene's
    // own, so it stops with the scene and waits while the pause menu is up.
    void fade(sb::Node2D* node, float to, double seconds, std::function<void()> then = {});

    int step_ = 0;
    int page_ = 0;
    bool finished_ = false;
};

// The scene "scenes/end_credits".
std::unique_ptr<sb::Node> build_end_credits();

}  // namespace sb::game
