// What a drawable node hands to the renderer. The renderer (GL or null) implements Canvas; the
// scene code only describes quads, so all of it runs headless.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/core/math.hpp"

namespace sb {

using TextureId = uint32_t;  // 0 is "no texture": a solid quad

struct SpriteDraw {
    TextureId texture = 0;
    Rect2 region;           // source rectangle in texture pixels
    Transform2D transform;  // maps the quad's local pixels (0,0)-(size) to world pixels
    Vec2 size;              // quad size in local pixels
    Color modulate;
    bool flip_h = false;
    bool flip_v = false;
    int z = 0;
};

// The box around a quad of `size` local pixels placed by `xf`.
inline Rect2 bounding_box(const Transform2D& xf, Vec2 size) {
    Vec2 c[4] = {xf.origin, xf.xform({size.x, 0.0f}), xf.xform(size), xf.xform({0.0f, size.y})};
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect2{lo, hi - lo};
}

class Canvas {
  public:
    virtual ~Canvas() = default;

    // The part of the world (global pixels) the frame shows, when known: what lies wholly outside
    // it may be left out, and nodes with many quads (tile layers) may skip walking them. Each
    // view sets its own camera's rectangle before its scene is drawn.
    std::optional<Rect2> visible_world;
    bool shows(const Rect2& world_box) const {
        return !visible_world || visible_world->intersects(world_box);
    }

    virtual void draw_sprite(const SpriteDraw& sprite) = 0;
    void draw_rect(const Rect2& rect, const Transform2D& xf, const Color& color, int z) {
        SpriteDraw d;
        d.transform = xf * Transform2D::make(rect.position, 0.0f, {1.0f, 1.0f});
        d.size = rect.size;
        d.modulate = color;
        d.z = z;
        draw_sprite(d);
    }
};

}  // namespace sb
