#include "game/level/level_ui.hpp"

#include <unordered_map>

namespace sb::game {

void UiSprite::draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color, int z) {
    sb::SpriteDraw d;
    d.texture = texture;
    d.region = region;
    d.transform = xf;
    d.size = size;
    d.modulate = color;
    d.z = z;
    canvas.draw_sprite(d);
}

void UiRect::draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& tint, int z) {
    canvas.draw_rect({{0.0f, 0.0f}, size}, xf, tint * color, z);
}

namespace {
TextureResolver& resolver() {
    static TextureResolver r;
    return r;
}
}  // namespace

void set_level_texture_resolver(TextureResolver r) { resolver() = std::move(r); }

sb::TextureId level_texture(const std::string& path) {
    return resolver() ? resolver()(path) : 0;
}

}  // namespace sb::game
