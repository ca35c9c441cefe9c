// What a drawable node hands to the renderer. The renderer (GL or null) implements Canvas; the
// scene code only describes quads, so all of it runs headless.
#pragma once

#include <cstdint>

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

class Canvas {
  public:
    virtual ~Canvas() = default;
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
