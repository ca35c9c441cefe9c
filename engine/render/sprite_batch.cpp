#include "engine/render/sprite_batch.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace sb {

namespace {
uint32_t pack_color(const Color& c) {
    auto b = [](float v) { return uint32_t(std::lround(clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Bytes r, g, b, a in memory order (little-endian word), as the vertex layout reads them.
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}
}  // namespace

void SpriteBatch::draw_sprite(const SpriteDraw& sprite) {
    // Wholly outside the view: never sorted nor turned into vertices.
    if (visible_world && !shows(bounding_box(sprite.transform, sprite.size))) return;
    sprites_.push_back(sprite);
}

void SpriteBatch::clear() {
    sprites_.clear();
    vertices_.clear();
    runs_.clear();
}

void SpriteBatch::build(const Transform2D& world_to_view, const TextureRegistry& textures) {
    vertices_.clear();
    runs_.clear();
    order_.resize(sprites_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    auto by_z = [this](uint32_t a, uint32_t b) { return sprites_[a].z < sprites_[b].z; };
    if (!std::is_sorted(order_.begin(), order_.end(), by_z))
        std::stable_sort(order_.begin(), order_.end(), by_z);

    vertices_.reserve(sprites_.size() * 4);
    const Texture placeholder = textures.placeholder();
    for (uint32_t index : order_) {
        const SpriteDraw& s = sprites_[index];
        if (s.modulate.a <= 0.0f || s.size.x == 0.0f || s.size.y == 0.0f) continue;

        TextureId tex = s.texture;
        Rect2 region = s.region;
        Vec2 tex_size{1.0f, 1.0f};
        if (tex != 0) {
            Texture t = textures.get(tex);
            if (!t.valid() || t.size.x <= 0 || t.size.y <= 0) {
                t = placeholder;
                region = Rect2{{}, {float(t.size.x), float(t.size.y)}};
            }
            tex = t.id;
            tex_size = {float(t.size.x), float(t.size.y)};
        }
        float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
        if (tex != 0) {
            u0 = region.position.x / tex_size.x;
            v0 = region.position.y / tex_size.y;
            u1 = (region.position.x + region.size.x) / tex_size.x;
            v1 = (region.position.y + region.size.y) / tex_size.y;
        }
        if (s.flip_h) std::swap(u0, u1);
        if (s.flip_v) std::swap(v0, v1);

        Transform2D xf = world_to_view * s.transform;
        Vec2 p0 = xf.origin;
        Vec2 p1 = xf.xform({s.size.x, 0.0f});
        Vec2 p2 = xf.xform(s.size);
        Vec2 p3 = xf.xform({0.0f, s.size.y});
        // Unrotated quads get whole-pixel edges, each edge rounded by itself: at a zoom such as
        // 4.21875 a 16-pixel tile is 67.5 screen pixels wide, and moving the quad alone would leave
        // a one-pixel seam after every other tile. Neighbours round the same shared edge alike.
        if (xf.x.y == 0.0f && xf.y.x == 0.0f) {
            float x0 = std::round(p0.x), x1 = std::round(p2.x);
            float y0 = std::round(p0.y), y1 = std::round(p2.y);
            p0 = {x0, y0};
            p1 = {x1, y0};
            p2 = {x1, y1};
            p3 = {x0, y1};
        }
        uint32_t rgba = pack_color(s.modulate);
        vertices_.push_back({p0.x, p0.y, u0, v0, rgba});
        vertices_.push_back({p1.x, p1.y, u1, v0, rgba});
        vertices_.push_back({p2.x, p2.y, u1, v1, rgba});
        vertices_.push_back({p3.x, p3.y, u0, v1, rgba});

        uint32_t quad = static_cast<uint32_t>(vertices_.size() / 4 - 1);
        if (runs_.empty() || runs_.back().texture != tex)
            runs_.push_back({tex, quad, 1});
        else
            ++runs_.back().quad_count;
    }
}

}  // namespace sb
