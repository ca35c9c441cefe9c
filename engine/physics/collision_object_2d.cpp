/*
 * Keeps a body or area registered with the physics world of its scene tree and passes on what
 * changes about it. Entering the tree looks up the world and adds the object; leaving, or being
 * destroyed while still registered, removes it. Shapes attach and detach themselves through the
 * calls here, and the world is told so that it can follow. Without a world, changes are only
 * stored.
 */
#include "engine/physics/collision_object_2d.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_world.hpp"

namespace sb {

namespace {
// Layer 3 gives bit 2, value 4. A number outside 1..32 gives 0, so the setters change nothing and
// the getters answer false; the check also keeps the shift within its defined range.
uint32_t object_layer_bit(int layer) {
    return layer >= 1 && layer <= 32 ? 1u << (layer - 1) : 0u;
}
}  // namespace

CollisionObject2D::~CollisionObject2D() {
    if (world_) world_->remove_object(this);
}

void CollisionObject2D::set_collision_layer_value(int layer, bool on) {
    collision_layer =
        on ? collision_layer | object_layer_bit(layer) : collision_layer & ~object_layer_bit(layer);
}
bool CollisionObject2D::get_collision_layer_value(int layer) const {
    return (collision_layer & object_layer_bit(layer)) != 0;
}
void CollisionObject2D::set_collision_mask_value(int layer, bool on) {
    collision_mask =
        on ? collision_mask | object_layer_bit(layer) : collision_mask & ~object_layer_bit(layer);
}
bool CollisionObject2D::get_collision_mask_value(int layer) const {
    return (collision_mask & object_layer_bit(layer)) != 0;
}

void CollisionObject2D::set_disabled(bool disabled) {
    if (disabled_ == disabled) return;
    disabled_ = disabled;
    if (world_) world_->object_state_changed(this);
}

void CollisionObject2D::sync_transform() {
    if (world_) world_->sync_object(this);
}

void CollisionObject2D::shape_attached(CollisionShape2D* shape) {
    if (std::find(shapes_.begin(), shapes_.end(), shape) == shapes_.end()) shapes_.push_back(shape);
    if (world_) world_->object_shapes_changed(this);
}

void CollisionObject2D::shape_detached(CollisionShape2D* shape) {
    auto it = std::find(shapes_.begin(), shapes_.end(), shape);
    if (it == shapes_.end()) return;
    shapes_.erase(it);
    if (world_) world_->object_shapes_changed(this);
}

void CollisionObject2D::shape_changed(CollisionShape2D* shape) {
    (void)shape;
    if (world_) world_->object_shapes_changed(this);
}

void CollisionObject2D::enter_tree() {
    world_ = &PhysicsWorld::of(*tree());
    world_->add_object(this);
}

void CollisionObject2D::exit_tree() {
    if (!world_) return;
    PhysicsWorld* w = world_;
    w->remove_object(this);
    // Cleared after the removal, so the destructor does not remove the object a second time.
    world_ = nullptr;
}

}  // namespace sb
