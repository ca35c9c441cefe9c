// Bodies: things that block each other. Static bodies never move by themselves; animatable bodies
// are moved by code or tweens and carry what stands on them; character bodies move by slide
// movement (character_body_2d.hpp).
#pragma once

#include <optional>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/physics/collision_object_2d.hpp"
#include "engine/physics/kinematic_collision_2d.hpp"

namespace sb {

class PhysicsBody2D : public CollisionObject2D {
  public:
    using CollisionObject2D::CollisionObject2D;

    // Moves by `motion` until the first contact, keeping `safe_margin` from what it touches.
    // With `test_only` the body stays where it is. Returns the contact, if any.
    std::optional<KinematicCollision2D> move_and_collide(Vec2 motion, bool test_only = false,
                                                         float safe_margin = 0.08f);
    // Whether moving by `motion` from `from` (a global transform) would hit something.
    bool test_move(const Transform2D& from, Vec2 motion, KinematicCollision2D* collision = nullptr,
                   float safe_margin = 0.08f);

    // Bodies this one never collides with (either way).
    void add_collision_exception_with(Node* body);
    void remove_collision_exception_with(Node* body);
    bool has_collision_exception_with(const Node* body) const;
    const std::vector<Handle<Node>>& collision_exceptions() const { return exceptions_; }

  private:
    std::vector<Handle<Node>> exceptions_;
};

class StaticBody2D : public PhysicsBody2D {
  public:
    explicit StaticBody2D(std::string name = "StaticBody2D")
        : PhysicsBody2D(std::move(name), Type::Static) {}

    // Reported to what stands on it as the floor's velocity (a conveyor), px/s.
    Vec2 constant_linear_velocity;

  protected:
    StaticBody2D(std::string name, Type type) : PhysicsBody2D(std::move(name), type) {}
};

// Moved by code or tweens; the world takes its new place at the start of each fixed step, works out
// its velocity, and pushes character bodies in its way (stopping them at walls rather than into
// them). Characters standing on it ride along through their own slide movement.
class AnimatableBody2D : public StaticBody2D {
  public:
    explicit AnimatableBody2D(std::string name = "AnimatableBody2D")
        : StaticBody2D(std::move(name), Type::Animatable) {}

    // Velocity measured over the last fixed step, px/s.
    Vec2 get_linear_velocity() const { return linear_velocity_; }

    // Engine internal: the world records the measured velocity.
    void set_measured_velocity(Vec2 v) { linear_velocity_ = v; }

  private:
    Vec2 linear_velocity_;
};

}  // namespace sb
