// One contact found by a body's movement: what was hit, where and how.
#pragma once

#include <cstdint>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace sb {

class Node;

enum class TileKind : uint8_t { Empty, Solid, OneWay, Spikes };

struct KinematicCollision2D {
    // The body hit (nullptr once it has been freed).
    Handle<Node> collider;
    // Index of the shape hit within the collider (a merged rectangle for a tile map).
    int collider_shape_index = -1;
    // Points away from the collider, toward the moving body.
    Vec2 normal;
    // A point of the contact, in world space.
    Vec2 position;
    // Movement done before the contact, and movement left over.
    Vec2 travel;
    Vec2 remainder;
    // Velocity of the collider (moving platforms), px/s.
    Vec2 collider_velocity;
    // When the collider is a tile map: the kind and the cell of the tile hit.
    TileKind tile_kind = TileKind::Empty;
    Vec2i tile_cell;

    Node* get_collider() const { return collider.get(); }
    Vec2 get_normal() const { return normal; }
    Vec2 get_position() const { return position; }
    // Angle in radians between the normal and `up`.
    float get_angle(Vec2 up = {0.0f, -1.0f}) const;
};

}  // namespace sb
