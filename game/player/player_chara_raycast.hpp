// A ray of the character. Every reading forces the ray to update first, so it sees the world as
// it is at this very moment (after the character's own moves in this step), not as it was at the
// start of the step.
#pragma once

#include <optional>

#include "engine/physics/ray_cast_2d.hpp"

namespace sb::game {

class PlayerCharaRaycast : public sb::RayCast2D {
  public:
    explicit PlayerCharaRaycast(std::string name = "PlayerCharaRaycast")
        : RayCast2D(std::move(name)) {}

    // The hit point in world space, or nothing.
    std::optional<sb::Vec2> get_hit_position() {
        force_raycast_update();
        if (!is_colliding()) return std::nullopt;
        return get_collision_point();
    }
    // The body hit, or nullptr.
    sb::Node* get_hit_body() {
        force_raycast_update();
        return get_collider();
    }
};

}  // namespace sb::game
