// The splash: the first thing shown after start-up. The studio logo fades in and out on the dark
// background, then the menu loader opens the main menu and the splash frees itself. It lasts
// 1.75 s and cannot be skipped.
#pragma once

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"

namespace sb {
class Sprite2D;
}

namespace sb::game {

class Splash : public sb::Node2D {
  public:
    // --- constants ----------------------------------------------------------------------------
    // The logo's opacity steps, each started when the one before ends.
    static constexpr double WAIT_IN = 0.25;    // s, transparent
    static constexpr double FADE_IN = 0.5;     // s, to opaque
    static constexpr double HOLD = 0.25;       // s, opaque
    static constexpr double FADE_OUT = 0.5;    // s, to transparent
    static constexpr double WAIT_OUT = 0.25;   // s, transparent
    static constexpr float LOGO_SCALE = 2.0f;  // the logo's art at twice its size

    Splash();

    // --- set in the scene
    // -------------------------------------------------------------------------
    sb::Handle<sb::Node> menu_loader;
    sb::Handle<sb::Sprite2D> logo;

    static constexpr double total_seconds() {
        return WAIT_IN + FADE_IN + HOLD + FADE_OUT + WAIT_OUT;
    }
    // The main menu was asked for.
    bool is_done() const { return done_; }

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    void finish();
    double elapsed_ = 0.0;
    bool done_ = false;
};

// The scene "scenes/splash".
std::unique_ptr<sb::Node> build_splash();

}  // namespace sb::game
