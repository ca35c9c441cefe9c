// The base of every body and area: collision layers and masks, the shapes below it, and its place
// in the physics world of its scene tree.
//
// Layers and masks are 32-bit sets, bit 0 = layer 1. Object A collides with (or detects) B when
// A's mask has a bit of B's layer. The world reads node transforms at the start and the end of
// every fixed step and whenever a body moves itself; after teleporting a body by code in the middle
// of a step, call `sync_transform()` so that queries in the same step see the new place.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/node2d.hpp"

namespace sb {

class CollisionShape2D;
class PhysicsWorld;

class CollisionObject2D : public Node2D {
  public:
    enum class Type : uint8_t { Static, Animatable, Character, Area };

    CollisionObject2D(std::string name, Type type) : Node2D(std::move(name)), type_(type) {}
    ~CollisionObject2D() override;

    // Layers this object is in, and layers it collides with or detects.
    uint32_t collision_layer = 1;
    uint32_t collision_mask = 1;

    // `layer` is 1..32.
    void set_collision_layer_value(int layer, bool on);
    bool get_collision_layer_value(int layer) const;
    void set_collision_mask_value(int layer, bool on);
    bool get_collision_mask_value(int layer) const;

    // A disabled object takes no part in physics at all (it keeps its shapes).
    void set_disabled(bool disabled);
    bool is_disabled() const { return disabled_; }

    // Reads this object's transform now (a teleport: no velocity, nothing pushed).
    void sync_transform();

    Type object_type() const { return type_; }
    bool is_body() const { return type_ != Type::Area; }
    const std::vector<CollisionShape2D*>& shapes() const { return shapes_; }
    PhysicsWorld* world() const { return world_; }

    // Engine internals (shapes and the world call these).
    void shape_attached(CollisionShape2D* shape);
    void shape_detached(CollisionShape2D* shape);
    void shape_changed(CollisionShape2D* shape);
    int world_index = -1;  // slot in the world's object table, -1 outside a world

  protected:
    void enter_tree() override;
    void exit_tree() override;

  private:
    Type type_;
    bool disabled_ = false;
    std::vector<CollisionShape2D*> shapes_;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace sb
