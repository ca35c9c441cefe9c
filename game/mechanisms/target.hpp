// Where a shooter's projectiles end: a target fixed to a wall, its face toward the lane. At
// rotation 0 the lane comes from the left (a shooter at rotation 0 fires to the right).
#pragma once

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/render/animated_sprite2d.hpp"

namespace sb::game {

class Target : public sb::Node2D {
  public:
    // The target's face, where projectiles stop, from its origin.
    static constexpr sb::Vec2 MARKER_OFFSET{-4.0f, 0.0f};  // px

    Target();

    sb::Handle<sb::AnimatedSprite2D> sprite;
    sb::Handle<sb::Node2D> marker;
    bool forest = false;

    // The marker's global position.
    sb::Vec2 get_pos() const;

  protected:
    void ready() override;
};

// A turn of 170 degrees or more either way (`radians`) shows a sprite upside down, so it is
// mirrored vertically to stay upright.
bool turned_over(float radians);
// The node's turn in the level (radians): its own and its ancestors' rotations, without the
// mirroring of the level, which flips pictures on its own.
float turn_in_level(const sb::Node2D& node);

std::unique_ptr<Target> build_target_scene();

}  // namespace sb::game
