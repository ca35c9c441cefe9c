// Collects the quads of one frame (a Canvas) and turns them into vertices ordered by z, with the
// order of drawing kept among equal z, and split into runs of one texture each.
//
// Building the batch is pure CPU work, so it is measured and tested without GL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/canvas.hpp"
#include "engine/render/texture_registry.hpp"

namespace sb {

struct BatchVertex {
    float x, y;     // view pixels
    float u, v;     // texture coordinates 0..1
    uint32_t rgba;  // modulate colour, bytes r g b a in memory order
};

struct BatchRun {
    TextureId texture = 0;  // 0: solid colour
    uint32_t first_quad = 0;
    uint32_t quad_count = 0;
};

class SpriteBatch : public Canvas {
  public:
    void draw_sprite(const SpriteDraw& sprite) override;

    void clear();
    size_t sprite_count() const { return sprites_.size(); }
    const std::vector<SpriteDraw>& sprites() const { return sprites_; }

    // Sorts by z, transforms every quad by `world_to_view` and fills `vertices` (four per quad:
    // top-left, top-right, bottom-right, bottom-left) and `runs`. Texture sizes come from
    // `textures`; a sprite whose texture is unknown draws the placeholder.
    void build(const Transform2D& world_to_view, const TextureRegistry& textures);

    const std::vector<BatchVertex>& vertices() const { return vertices_; }
    const std::vector<BatchRun>& runs() const { return runs_; }

  private:
    std::vector<SpriteDraw> sprites_;
    std::vector<uint32_t> order_;
    std::vector<BatchVertex> vertices_;
    std::vector<BatchRun> runs_;
};

}  // namespace sb
