/*
 * Lets a body move through the physics world or test a move, and keeps its list of collision
 * exceptions. Both queries refresh the body's record first, then hand the sweep to body_motion;
 * move_and_collide also applies the travel unless it only tests. A body outside a world reports no
 * contact.
 */
#include "engine/physics/physics_body_2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.hpp"
#include "engine/physics/world_impl.hpp"

namespace sb {

float KinematicCollision2D::get_angle(Vec2 up) const {
    // The clamp keeps rounding, such as a dot product of 1.0000001, from making acos return NaN.
    return std::acos(clamp(normal.dot(up.normalized()), -1.0f, 1.0f));
}

std::optional<KinematicCollision2D> PhysicsBody2D::move_and_collide(Vec2 motion, bool test_only,
                                                                    float safe_margin) {
    if (!world() || world_index < 0) return std::nullopt;
    auto& w = world()->impl();
    auto slot = static_cast<uint32_t>(world_index);
    w.refresh(slot);
    physics_detail::MotionResult r = w.body_motion(slot, motion, safe_margin, false, nullptr);
    if (!test_only) w.apply_travel(slot, r.travel());
    if (!r.collided) return std::nullopt;
    return r.collision;
}

bool PhysicsBody2D::test_move(const Transform2D& from, Vec2 motion, KinematicCollision2D* collision,
                              float safe_margin) {
    if (!world() || world_index < 0) return false;
    auto& w = world()->impl();
    auto slot = static_cast<uint32_t>(world_index);
    w.refresh(slot);
    // With the body at (100, 0) and `from` at (110, 0), the sweep starts 10 px to the right; the
    // node itself stays put.
    Vec2 offset = from.origin - w.objects[slot].xform.origin;
    physics_detail::MotionResult r =
        w.body_motion(slot, motion, safe_margin, false, nullptr, offset);
    if (r.collided && collision) *collision = r.collision;
    return r.collided;
}

void PhysicsBody2D::add_collision_exception_with(Node* body) {
    if (!body || has_collision_exception_with(body)) return;
    exceptions_.emplace_back(body);
}

void PhysicsBody2D::remove_collision_exception_with(Node* body) {
    // Entries whose node has been freed are dropped in the same pass.
    exceptions_.erase(std::remove_if(exceptions_.begin(), exceptions_.end(),
                                     [&](const Handle<Node>& h) { return !h || h.get() == body; }),
                      exceptions_.end());
}

bool PhysicsBody2D::has_collision_exception_with(const Node* body) const {
    for (const auto& h : exceptions_)
        if (h.get() == body && body) return true;
    return false;
}

}  // namespace sb
