// Small 2D maths shared by every engine module: vectors, rectangles, transforms and colours.
// Units are world pixels; angles are radians; +y points down, as on screen.
#pragma once

#include <cmath>
#include <cstdint>

namespace sb {

// Plain value types for 2D geometry and colour, with a few scalar helpers. Transform2D is built
// from three Vec2 columns, so composing, inverting and taking apart a transform come down to
// vector arithmetic. The equality operators compare components exactly, so two results that differ
// only by float rounding are unequal.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies clockwise from this vector on screen, since +y points down: (1, 0)
    // cross (0, 1) is 1.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float length_squared() const { return x * x + y * y; }
    Vec2 normalized() const {
        float l = length();
        // The zero vector stays zero instead of dividing by its length.
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
    float angle() const { return std::atan2(y, x); }
    // A positive angle turns clockwise on screen: (1, 0) rotated by PI / 2 gives about (0, 1),
    // which points down.
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // A quarter turn the other way from a positive rotation: (1, 0) becomes (0, -1), which is up
    // on screen.
    constexpr Vec2 orthogonal() const { return {y, -x}; }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
    float distance_to(Vec2 o) const { return (o - *this).length(); }
    // `t` is not clamped, so values outside 0..1 run past the ends.
    Vec2 lerp(Vec2 to, float t) const { return *this + (to - *this) * t; }
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Vec2i {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const Vec2i&) const = default;
};

struct Rect2 {
    Vec2 position;  // top-left corner
    Vec2 size;

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    // The left and top edges are inside, the right and bottom ones outside, so a point on the
    // border of two adjoining rectangles belongs to one of them. With position (0, 0) and size
    // (10, 10), (0, 0) is in and (10, 0) is not.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // Strict comparisons: rectangles that only share an edge do not intersect.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr bool operator==(const Rect2&) const = default;
};

// Affine 2D transform: columns x, y (basis) and origin, as in most 2D engines.
struct Transform2D {
    Vec2 x{1.0f, 0.0f};
    Vec2 y{0.0f, 1.0f};
    Vec2 origin{};

    static Transform2D make(Vec2 position, float rotation, Vec2 scale) {
        float c = std::cos(rotation), s = std::sin(rotation);
        Transform2D t;
        // Each axis is rotated first and then stretched by its own factor, so the scale acts along
        // the node's local axes.
        t.x = Vec2{c, s} * scale.x;
        t.y = Vec2{-s, c} * scale.y;
        t.origin = position;
        return t;
    }
    constexpr Vec2 xform(Vec2 v) const { return x * v.x + y * v.y + origin; }
    // Leaves out the origin: for directions and sizes, which must not move with the position.
    constexpr Vec2 basis_xform(Vec2 v) const { return x * v.x + y * v.y; }
    // The right-hand transform applies first: (a * b).xform(v) equals a.xform(b.xform(v)) up to
    // rounding, so a parent goes on the left.
    constexpr Transform2D operator*(const Transform2D& o) const {
        Transform2D t;
        t.x = basis_xform(o.x);
        t.y = basis_xform(o.y);
        t.origin = xform(o.origin);
        return t;
    }
    Transform2D affine_inverse() const {
        float det = x.x * y.y - x.y * y.x;
        // A basis squashed flat has no inverse; its zero determinant gives a zero basis, which
        // sends finite points to the origin rather than to infinity.
        float idet = det != 0.0f ? 1.0f / det : 0.0f;
        Transform2D t;
        t.x = Vec2{y.y, -x.y} * idet;
        t.y = Vec2{-y.x, x.x} * idet;
        // Uses the basis just inverted, so it must come after x and y. For scale 2 at (10, 0) the
        // basis is 0.5 and the origin (-5, 0), which takes (14, 0) back to (2, 0).
        t.origin = -(t.basis_xform(origin));
        return t;
    }
    float rotation() const { return std::atan2(x.y, x.x); }
    Vec2 scale() const {
        float sx = x.length(), sy = y.length();
        float det = x.x * y.y - x.y * y.x;
        // A mirrored basis is reported as a negative y scale, whichever axis was flipped. A
        // transform made with scale (-1, 1) reads back as (1, -1) with a half turn in rotation().
        return {sx, det < 0.0f ? -sy : sy};
    }
};

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // "#rrggbb" or "#rrggbbaa"; anything else gives opaque white.
    static Color hex(const char* text);
    static constexpr Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

constexpr float PI = 3.14159265358979323846f;
inline float deg_to_rad(float d) {
    return d * PI / 180.0f;
}
inline float rad_to_deg(float r) {
    return r * 180.0f / PI;
}

template <class T>
constexpr T clamp(T v, T lo, T hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Color lerp(const Color& a, const Color& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
inline Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a.lerp(b, t);
}
inline double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Moves `from` toward `to` by at most `delta`.
inline float move_toward(float from, float to, float delta) {
    // Within reach it returns `to` itself, so repeated steps settle without overshooting: from 0
    // to 10 by 3 gives 3, 6, 9, 10.
    return std::fabs(to - from) <= delta ? to : from + (to > from ? delta : -delta);
}

}  // namespace sb
