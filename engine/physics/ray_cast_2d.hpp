// A ray from this node's position to `target_position` (in this node's space). Enabled rays are
// cast at the start of every fixed step; `force_raycast_update` casts now, against the world as it
// is at this moment.
//
// A ray that starts inside a shape ignores that shape unless `hit_from_inside` is set. One-way
// shapes stop a ray only when it comes against their blocking side.
#pragma once

#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/kinematic_collision_2d.hpp"
#include "engine/physics/physics_world.hpp"

namespace sb {

class RayCast2D : public Node2D {
  public:
    explicit RayCast2D(std::string name = "RayCast2D") : Node2D(std::move(name)) {}

    Vec2 target_position{0.0f, 50.0f};
    uint32_t collision_mask = 1;
    bool enabled = true;
    // Ignore the body or area this ray is a child of.
    bool exclude_parent = true;
    bool collide_with_bodies = true;
    bool collide_with_areas = false;
    bool hit_from_inside = false;

    void set_collision_mask_value(int layer, bool on);
    bool get_collision_mask_value(int layer) const;
    void add_exception(Node* object);
    void remove_exception(Node* object);
    void clear_exceptions() { exceptions_.clear(); }

    void force_raycast_update();

    bool is_colliding() const { return colliding_; }
    Vec2 get_collision_point() const { return point_; }
    Vec2 get_collision_normal() const { return normal_; }
    // The body or area hit, nullptr when none (or when it has been freed since).
    Node* get_collider() const { return colliding_ ? collider_.get() : nullptr; }
    int get_collider_shape() const { return shape_; }
    // When the collider is a tile map: the kind and the cell of the tile hit.
    TileKind get_collision_tile_kind() const { return tile_kind_; }
    Vec2i get_collision_tile_cell() const { return tile_cell_; }

    // Engine internal: the world casts enabled rays each step.
    void step_update();

  protected:
    void enter_tree() override;
    void exit_tree() override;

  private:
    std::vector<Handle<Node>> exceptions_;
    std::vector<const Node2D*> chain_;  // this node and its Node2D ancestors, while in the tree
    PhysicsWorld* world_ = nullptr;
    const Node* parent_object_ = nullptr;  // the body or area this ray hangs from, if any
    RayQuery query_;
    bool colliding_ = false;
    Vec2 point_;
    Vec2 normal_;
    Handle<Node> collider_;
    int shape_ = -1;
    TileKind tile_kind_ = TileKind::Empty;
    Vec2i tile_cell_;
};

}  // namespace sb
