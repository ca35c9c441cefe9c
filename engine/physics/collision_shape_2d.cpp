/*
 * Holds the geometry of one collision shape and reports changes to the object that owns it.
 * Entering the tree makes a collision object parent the owner and attaches the shape; leaving
 * detaches it. Setters used without an owner just store their values.
 */
#include "engine/physics/collision_shape_2d.hpp"

#include "engine/physics/collision_object_2d.hpp"

namespace sb {

CollisionShape2D::~CollisionShape2D() {
    if (owner_) owner_->shape_detached(this);
}

void CollisionShape2D::set_rect(Vec2 size) {
    kind_ = Kind::Rect;
    size_ = size;
    changed();
}

void CollisionShape2D::set_circle(float radius) {
    kind_ = Kind::Circle;
    radius_ = radius;
    changed();
}

void CollisionShape2D::set_segment(Vec2 a, Vec2 b) {
    kind_ = Kind::Segment;
    a_ = a;
    b_ = b;
    changed();
}

void CollisionShape2D::set_disabled(bool disabled) {
    if (disabled_ == disabled) return;
    disabled_ = disabled;
    changed();
}

void CollisionShape2D::set_one_way_collision(bool on) {
    if (one_way_ == on) return;
    one_way_ = on;
    changed();
}

void CollisionShape2D::changed() {
    if (owner_) owner_->shape_changed(this);
}

void CollisionShape2D::enter_tree() {
    // Null when the parent is not a collision object; the shape then attaches to nothing.
    owner_ = dynamic_cast<CollisionObject2D*>(parent());
    if (owner_) owner_->shape_attached(this);
}

void CollisionShape2D::exit_tree() {
    if (owner_) owner_->shape_detached(this);
    owner_ = nullptr;
}

}  // namespace sb
