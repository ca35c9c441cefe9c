// A textured quad: the whole texture, a region of it, or one cell of a sheet of hframes x vframes.
#pragma once

#include "engine/core/node2d.hpp"
#include "engine/render/texture_registry.hpp"

namespace sb {

class Sprite2D : public Node2D {
  public:
    explicit Sprite2D(std::string name = "Sprite2D") : Node2D(std::move(name)) {}

    Texture texture;
    bool centered = true;  // the quad's centre sits on the node's origin
    Vec2 offset;
    bool flip_h = false;
    bool flip_v = false;
    bool region_enabled = false;
    Rect2 region_rect;
    int hframes = 1;
    int vframes = 1;
    int frame = 0;

    // The source rectangle in texture pixels that is drawn now.
    Rect2 source_rect() const;
    // The drawn rectangle in the node's local pixels.
    Rect2 get_rect() const;

    void draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) override;
};

// The quad of a source rectangle placed like a sprite (shared by the sprite nodes).
SpriteDraw make_sprite_draw(const Texture& texture, const Rect2& source, bool centered, Vec2 offset,
                            bool flip_h, bool flip_v, const Transform2D& xf, const Color& color,
                            int z);

}  // namespace sb
