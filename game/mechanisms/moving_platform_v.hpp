// The vertical moving platform: a plank that goes up and down its track once either character
// first moves. Beside carrying riders like every moving solid body, it tells the characters that
// step on and off it through the riding hooks, so a rider going down never shows as falling and one
// that jumps off keeps its jump.
#pragma once

#include <memory>
#include <string>

#include "engine/physics/area_2d.hpp"
#include "game/mechanisms/moving_platform.hpp"

namespace sb::game {

class MovingPlatformV : public MovingPlatformBase {
  public:
    static constexpr int MIN_LENGTH = 2;
    static constexpr int MAX_LENGTH = 12;
    // The plank stops this far above the far end piece's centre, px.
    static constexpr float TOP_STOP = 5.0f;

    MovingPlatformV() : MovingPlatformBase("moving_platform_v") {}

    bool start_bottom = true;  // false: it starts at the top
    bool hide_lines = false;   // no visible track: only the two stops
    std::string end_sprite = "stop";
    // Sees only the characters' detection bodies, since it calls character operations.
    sb::Handle<sb::Area2D> riding_area;

    // Handlers of the riding area.
    void on_body_entered(sb::Node* body);
    void on_body_exited(sb::Node* body);

  protected:
    void ready() override;
    void set_up_track() override;
};

// The scene "scenes/moving_platform_v": the track of MAX_LENGTH - 1 pieces upward and the plank
// with its riding area.
std::unique_ptr<MovingPlatformV> build_moving_platform_v_scene();

}  // namespace sb::game
