// Narrow-phase geometry of the physics: convex shapes placed in world space, their separation,
// swept contact times and ray hits. Rectangles (any rotation) and segments are polygons; circles
// are a centre and a radius. Everything is plain float arithmetic, so results are reproducible.
#pragma once

#include <cstdint>

#include "engine/core/math.hpp"

namespace sb::physics_detail {

struct Geom {
    enum Kind : uint8_t { Polygon, Circle };
    Kind kind = Polygon;
    uint8_t count = 0;  // vertices: 4 for rectangles, 2 for segments
    uint8_t axis_count = 0;
    // An axis-aligned rectangle: v and n in the order top-left, top-right, bottom-right,
    // bottom-left, axes (0, -1) and (1, 0); projections on the world axes come from the box.
    bool aligned = false;
    Vec2 v[4];
    Vec2 n[4];     // outward normal of edge v[i] -> v[i + 1]
    Vec2 axes[2];  // distinct separating axes of the shape itself
    Vec2 c;        // circle centre (also the polygon's centroid)
    float r = 0.0f;
    Rect2 aabb;
};

// Builders in world space. A degenerate shape (zero size, non-finite numbers) gives false.
bool make_rect(Geom& g, const Transform2D& xf, Vec2 half_extents);
bool make_circle(Geom& g, const Transform2D& xf, float radius);
bool make_segment(Geom& g, const Transform2D& xf, Vec2 a, Vec2 b);

Geom translated(const Geom& g, Vec2 offset);
void translate(Geom& g, Vec2 offset);

// Largest separation of `a` from `b` (negative: penetration depth) and the unit direction in which
// `a` must move to get further away. Exact when penetrating; a lower bound of the distance when
// apart (boxes measure their gap along their own axes).
float separation(const Geom& a, const Geom& b, Vec2& normal);
// Gap of `a` beyond `b` along the unit axis `u` (positive: a lies on the +u side of b).
float axis_gap(const Geom& a, const Geom& b, Vec2 u);
inline bool overlaps(const Geom& a, const Geom& b) {
    Vec2 n;
    return separation(a, b, n) < 0.0f;
}

struct CastHit {
    float t = 1.0f;          // fraction of the motion at first contact
    Vec2 normal;             // away from b, toward a
    bool initially = false;  // overlapping already at t = 0
};
// First time `a`, moving by `motion`, starts to overlap `b`. Shapes that merely touch do not
// overlap, so sliding along a surface is no contact. When they overlap from the start, the hit is
// at t = 0 only if the motion goes deeper; moving out or along is free.
bool cast(const Geom& a, Vec2 motion, const Geom& b, CastHit& hit);

struct RayResult {
    float t = 0.0f;
    Vec2 normal;
    bool inside = false;
};
// The segment from `from` to `from + dir`.
bool ray(const Geom& g, Vec2 from, Vec2 dir, RayResult& out);
bool contains_point(const Geom& g, Vec2 p);

// A point of the contact between `a` and `b` that touch along `normal` (away from b).
Vec2 contact_point(const Geom& a, const Geom& b, Vec2 normal);

}  // namespace sb::physics_detail
