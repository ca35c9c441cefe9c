// Internals of the physics world shared by its node classes. Not for game code.
#pragma once

#include <vector>

#include "engine/physics/broad_phase.hpp"
#include "engine/physics/geometry.hpp"
#include "engine/physics/kinematic_collision_2d.hpp"
#include "engine/physics/physics_world.hpp"

namespace sb {
class AnimatableBody2D;
class Area2D;
class PhysicsBody2D;
class StaticBody2D;
class CharacterBody2D;
class Node2D;
class TileMapBody;
}  // namespace sb

namespace sb::physics_detail {

// Global transform through a cached chain (the node first, then its Node2D ancestors).
Transform2D chain_xform(const std::vector<const Node2D*>& chain, size_t first = 0);
std::vector<const Node2D*> build_chain(const Node2D* node);
bool finite_xform(const Transform2D& xf);

struct Collider {
    uint32_t object = 0;
    int shape_index = 0;
    CollisionShape2D* shape = nullptr;  // nullptr for a tile piece
    TileKind tile_kind = TileKind::Empty;
    bool active = false;
    bool one_way = false;
    bool in_grid = false;
    Vec2 one_way_dir;
    // The shape node's own transform when the geometry was built, to notice edits.
    Vec2 local_position;
    float local_rotation = 0.0f;
    Vec2 local_scale;
    Geom geom;
};

struct ObjectRec {
    CollisionObject2D* node = nullptr;
    Area2D* area = nullptr;
    CharacterBody2D* character = nullptr;
    TileMapBody* tile_map = nullptr;
    PhysicsBody2D* body = nullptr;
    StaticBody2D* static_body = nullptr;
    AnimatableBody2D* animatable = nullptr;
    uint64_t serial = 0;
    bool live = false;
    bool valid = false;  // finite transform
    std::vector<uint32_t> colliders;
    std::vector<const Node2D*> chain;
    std::vector<uint32_t> dependents;  // objects below this one in the tree
    Transform2D xform;
    Transform2D step_xform;  // animatable bodies: where the last step start found them
    bool has_xform = false;
};

struct MotionResult {
    bool collided = false;
    KinematicCollision2D collision;
    Vec2 recovery;     // push out of overlaps before moving
    Vec2 cast_travel;  // motion done up to the contact
    Vec2 travel() const { return recovery + cast_travel; }
    Vec2 remainder;
};

struct AreaEvent {
    Handle<Node> area;
    Handle<Node> other;
    uint64_t area_serial = 0;
    uint64_t other_serial = 0;
    bool other_is_area = false;
    bool enter = false;
    bool done = false;
};

struct WorldImpl {
    SceneTree* tree = nullptr;
    std::vector<ObjectRec> objects;
    std::vector<uint32_t> free_objects;
    std::vector<uint32_t> order;        // live object slots in creation order
    std::vector<uint32_t> characters;   // the character bodies among them, in the same order
    std::vector<uint32_t> animatables;  // and the animatable bodies
    std::vector<Collider> colliders;
    std::vector<uint32_t> free_colliders;
    std::vector<RayCast2D*> rays;
    UniformGrid grid;       // shapes of bodies
    UniformGrid area_grid;  // shapes of areas, kept apart: most queries never want them
    UniformGrid& grid_of(const Collider& c) { return objects[c.object].area ? area_grid : grid; }
    uint64_t next_serial = 1;
    std::vector<AreaEvent> events;
    // Where bodies' shapes appeared, moved or went, in order, so that a body at rest can tell
    // whether the world around it is still the one its last move measured. Kept for the current
    // and the previous step; a body that slept through more than that moves again anyway.
    struct Change {
        uint64_t tick;
        Rect2 box;
    };
    std::vector<Change> changes;
    uint64_t change_tick = 0;
    uint64_t step_index = 0;
    uint64_t step_start_tick = 0;
    uint64_t forgotten_tick = 0;  // changes up to this one were dropped unseen
    void note_change(const Rect2& box);
    void start_change_step();
    bool changed_since(uint64_t tick, const Rect2& region) const;
    bool dispatching = false;
    // Scratch buffers.
    std::vector<uint32_t> candidates;
    std::vector<uint32_t> filtered;
    std::vector<Geom> own;

    // Objects and colliders.
    uint32_t add(CollisionObject2D* node);
    void remove(uint32_t slot);
    void rebuild_colliders(uint32_t slot);
    void build_geometry(uint32_t slot);
    // Reads the node's transform; rebuilds geometry when it or a shape changed. Returns true when
    // the object moved.
    bool refresh(uint32_t slot, bool force = false);
    void refresh_with_dependents(uint32_t slot);
    uint32_t layer_of(const Collider& c) const;
    bool object_active(const ObjectRec& o) const;

    // Movement of a body: push out of overlaps (keeping `margin`), then cast `motion`.
    // `start_offset` tests the move from somewhere else than where the body is.
    MotionResult body_motion(uint32_t slot, Vec2 motion, float margin, bool recovery_as_collision,
                             const Node* exclude, Vec2 start_offset = {});
    // Moves the node by `travel` in world space and refreshes it and what hangs below it.
    void apply_travel(uint32_t slot, Vec2 travel);
    bool body_collides_with(const ObjectRec& mover, const Collider& c, const Node* exclude) const;
    void gather_own(uint32_t slot);
    // Puts what a query found in the order the objects were made (then shape by shape), so that
    // ties between equal contacts fall the same way however the ids were handed out before:
    // a level plays the same after another level as after a fresh start.
    void order_by_creation(std::vector<uint32_t>& ids) const;
    Vec2 exit_statics(uint32_t slot, float margin, Vec2 offset);
    KinematicCollision2D make_collision(const Collider& c, const Geom& mover_at_contact,
                                        Vec2 normal) const;
    Vec2 velocity_of(const ObjectRec& o) const;

    // Steps.
    void sync_animatables();
    void push_characters(uint32_t pusher, const std::vector<Collider>& before, Vec2 motion);
    void update_areas();
    void dispatch();
    void leave_areas(uint32_t slot);
    void clear_area(uint32_t slot, bool emit_exits);

    std::optional<RayHit> cast_ray(const RayQuery& q);
};

}  // namespace sb::physics_detail
