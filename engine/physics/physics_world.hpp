// The physics world of one scene tree, reached as `tree->service<PhysicsWorld>()`. Bodies, areas
// and rays register themselves when they enter the tree. Each fixed step of the tree the world
//   - at the start: reads the transforms of all objects, measures the motion of animatable bodies
//     (pushing character bodies in their way) and casts the enabled rays;
//   - at the end: reads the transforms again and works out area overlaps, firing their signals.
// Nothing runs while the tree is paused; queries work at any time. Everything is deterministic:
// the same calls in the same order give bit-identical results.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/kinematic_collision_2d.hpp"

namespace sb {

class SceneTree;
class Node;
class CollisionObject2D;
class CollisionShape2D;
class RayCast2D;

struct RayQuery {
    Vec2 from;
    Vec2 to;
    uint32_t collision_mask = 0xFFFFFFFFu;
    bool collide_with_bodies = true;
    bool collide_with_areas = false;
    bool hit_from_inside = false;
    // Objects to ignore.
    std::vector<const Node*> exclude;
};

struct RayHit {
    Handle<Node> collider;
    int shape = -1;
    Vec2 point;
    Vec2 normal;  // zero for a hit from inside
    TileKind tile_kind = TileKind::Empty;
    Vec2i tile_cell;
};

namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of `tree`, hooked into its fixed step.
    static PhysicsWorld& of(SceneTree& tree);

    // The first hit along the segment, if any.
    std::optional<RayHit> intersect_ray(const RayQuery& query);
    // Objects with a shape containing `point`, in creation order.
    std::vector<Node*> intersect_point(Vec2 point, uint32_t collision_mask = 0xFFFFFFFFu,
                                       bool collide_with_bodies = true,
                                       bool collide_with_areas = false);
    // Reads every object's transform now (teleports).
    void sync_transforms();

    // Broad-phase cell size in pixels (default 32, two tiles); set it before adding objects.
    void set_cell_size(float size);
    size_t object_count() const;
    size_t collider_count() const;

    // The two halves of a fixed step; the tree calls them, tests and benchmarks may too.
    void begin_step();
    void end_step();

    // --- engine internals --------------------------------------------------------------------
    void attach(SceneTree* tree);
    void add_object(CollisionObject2D* object);
    void remove_object(CollisionObject2D* object);
    void object_shapes_changed(CollisionObject2D* object);
    void object_state_changed(CollisionObject2D* object);
    void sync_object(CollisionObject2D* object);
    void add_ray(RayCast2D* ray);
    void remove_ray(RayCast2D* ray);
    void area_monitoring_changed(CollisionObject2D* area);
    physics_detail::WorldImpl& impl() { return *impl_; }

  private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace sb
