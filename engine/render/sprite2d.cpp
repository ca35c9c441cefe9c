/*
 * Works out which part of a texture a sprite shows and where its quad lies, then hands one draw to
 * the canvas. Choosing the source rectangle is separate from placing it, so the placement can
 * serve other nodes too.
 */
#include "engine/render/sprite2d.hpp"

#include <algorithm>

namespace sb {

SpriteDraw make_sprite_draw(const Texture& texture, const Rect2& source, bool centered, Vec2 offset,
                            bool flip_h, bool flip_v, const Transform2D& xf, const Color& color,
                            int z) {
    Vec2 top_left = offset;
    // Flooring keeps the shift in whole pixels: a width of 15 moves the corner by 7, not 7.5.
    if (centered)
        top_left -= Vec2{std::floor(source.size.x * 0.5f), std::floor(source.size.y * 0.5f)};
    SpriteDraw d;
    d.texture = texture.id;
    d.region = source;
    d.transform = xf * Transform2D::make(top_left, 0.0f, {1.0f, 1.0f});
    d.size = source.size;
    d.modulate = color;
    d.flip_h = flip_h;
    d.flip_v = flip_v;
    d.z = z;
    return d;
}

Rect2 Sprite2D::source_rect() const {
    Rect2 base =
        region_enabled ? region_rect : Rect2{{}, {float(texture.size.x), float(texture.size.y)}};
    int h = std::max(hframes, 1), v = std::max(vframes, 1);
    if (h == 1 && v == 1) return base;
    Vec2 cell{base.size.x / h, base.size.y / v};
    // A 64 by 32 sheet of 4 by 2 frames has 16 by 16 cells, so frame 5 is column 1, row 1, at (16,
    // 16). A frame out of range shows the nearest end cell.
    int f = std::clamp(frame, 0, h * v - 1);
    return Rect2{base.position + Vec2{cell.x * (f % h), cell.y * (f / h)}, cell};
}

Rect2 Sprite2D::get_rect() const {
    Rect2 src = source_rect();
    Vec2 top_left = offset;
    // Must match the centring in make_sprite_draw, or this rectangle drifts from the drawn one.
    if (centered) top_left -= Vec2{std::floor(src.size.x * 0.5f), std::floor(src.size.y * 0.5f)};
    return Rect2{top_left, src.size};
}

void Sprite2D::draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) {
    if (!texture.valid()) return;
    canvas.draw_sprite(
        make_sprite_draw(texture, source_rect(), centered, offset, flip_h, flip_v, xf, color, z));
}

}  // namespace sb
