// The few drawable pieces the level's counters are made of: a textured quad (a digit, an icon) and
// a plain coloured panel. They only describe themselves to the canvas, so they work headless.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/node2d.hpp"

namespace sb::game {

// A quad cut from a texture (`region`, in texture pixels) drawn at `size` with its top-left corner
// on the node's origin.
class UiSprite : public sb::Node2D {
public:
    explicit UiSprite(std::string name = "Sprite") : Node2D(std::move(name)) {}
    sb::TextureId texture = 0;
    sb::Rect2 region;
    sb::Vec2 size;

    void draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color, int z) override;
};

// A solid rectangle with its top-left corner on the node's origin.
class UiRect : public sb::Node2D {
public:
    explicit UiRect(std::string name = "ColorRect") : Node2D(std::move(name)) {}
    sb::Vec2 size;
    sb::Color color;

    void draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color, int z) override;
};

// Ten digit pictures side by side in one texture, index = digit.
struct DigitFont {
    static constexpr const char* PATH = "assets/ui/numbers.png";
    sb::TextureId texture = 0;
    sb::Vec2 digit_size{5.0f, 7.0f};
    float spacing = 1.0f;  // transparent columns between two pictures in the strip

    sb::Rect2 frame(int digit) const {
        return {{(digit_size.x + spacing) * static_cast<float>(digit), 0.0f}, digit_size};
    }
};

// Texture ids of the level's pictures (tileset, digits), by path relative to the data folder. The
// renderer installs the resolver at start; without one every picture is id 0 (a plain quad), which
// keeps levels buildable in tests and headless runs.
using TextureResolver = std::function<sb::TextureId(const std::string& path)>;
void set_level_texture_resolver(TextureResolver resolver);
sb::TextureId level_texture(const std::string& path);

}  // namespace sb::game
