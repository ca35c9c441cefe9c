/*
 * Casts one segment per physics step against the physics world and keeps the result for the node's
 * getters. Entering the tree caches the transform chain and the parent object and registers the
 * ray with the world. From then on step_update, or a direct force_raycast_update, fills query_
 * from the public settings and copies the hit back. Leaving the tree undoes the registration and
 * drops the result.
 */
#include "engine/physics/ray_cast_2d.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/collision_object_2d.hpp"
#include "engine/physics/world_impl.hpp"

namespace sb {

namespace {
// Layers count from 1, so layer 3 gives 1u << 2 = 4. A layer outside 1 to 32 gives 0, which leaves
// the mask unchanged when setting, reads as false when getting, and avoids an undefined shift.
uint32_t ray_mask_bit(int layer) {
    return layer >= 1 && layer <= 32 ? 1u << (layer - 1) : 0u;
}
}  // namespace

void RayCast2D::set_collision_mask_value(int layer, bool on) {
    collision_mask =
        on ? collision_mask | ray_mask_bit(layer) : collision_mask & ~ray_mask_bit(layer);
}

bool RayCast2D::get_collision_mask_value(int layer) const {
    return (collision_mask & ray_mask_bit(layer)) != 0;
}

void RayCast2D::add_exception(Node* object) {
    if (!object) return;
    for (const auto& h : exceptions_)
        if (h.get() == object) return;
    exceptions_.emplace_back(object);
}

// Also drops handles whose object is gone, so stale entries don't pile up.
void RayCast2D::remove_exception(Node* object) {
    exceptions_.erase(
        std::remove_if(exceptions_.begin(), exceptions_.end(),
                       [&](const Handle<Node>& h) { return !h || h.get() == object; }),
        exceptions_.end());
}

void RayCast2D::enter_tree() {
    chain_ = physics_detail::build_chain(this);
    parent_object_ = dynamic_cast<CollisionObject2D*>(parent());
    world_ = &PhysicsWorld::of(*tree());
    world_->add_ray(this);
}

void RayCast2D::exit_tree() {
    if (world_) world_->remove_ray(this);
    world_ = nullptr;
    chain_.clear();
    parent_object_ = nullptr;
    colliding_ = false;
    collider_.reset();
}

void RayCast2D::force_raycast_update() {
    colliding_ = false;
    collider_.reset();
    shape_ = -1;
    tile_kind_ = TileKind::Empty;
    tile_cell_ = {};
    // Outside the tree there is no world to ask, so the call just ends as a miss.
    if (!world_) return;
    Transform2D xf = physics_detail::chain_xform(chain_);
    query_.from = xf.origin;
    query_.to = xf.xform(target_position);
    query_.collision_mask = collision_mask;
    query_.collide_with_bodies = collide_with_bodies;
    query_.collide_with_areas = collide_with_areas;
    query_.hit_from_inside = hit_from_inside;
    // The query holds raw pointers, so the list is rebuilt from the handles on each cast and freed
    // exceptions drop out.
    query_.exclude.clear();
    if (exclude_parent && parent_object_) query_.exclude.push_back(parent_object_);
    for (const auto& h : exceptions_)
        if (Node* n = h.get()) query_.exclude.push_back(n);
    std::optional<RayHit> hit = world_->intersect_ray(query_);
    // On a miss point_ and normal_ keep their previous values; they mean something only while
    // colliding_ is true.
    if (!hit) return;
    colliding_ = true;
    collider_ = hit->collider;
    point_ = hit->point;
    normal_ = hit->normal;
    shape_ = hit->shape;
    tile_kind_ = hit->tile_kind;
    tile_cell_ = hit->tile_cell;
}

void RayCast2D::step_update() {
    if (!enabled) {
        colliding_ = false;
        collider_.reset();
        return;
    }
    force_raycast_update();
}

}  // namespace sb
