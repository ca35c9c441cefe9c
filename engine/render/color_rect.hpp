// A solid rectangle from the node's origin to `size`.
#pragma once

#include "engine/core/node2d.hpp"

namespace sb {

class ColorRect : public Node2D {
  public:
    explicit ColorRect(std::string name = "ColorRect") : Node2D(std::move(name)) {}
    ColorRect(std::string name, Vec2 size_, Color color_)
        : Node2D(std::move(name)), size(size_), color(color_) {}

    Vec2 size{16.0f, 16.0f};
    Color color;

    void draw(Canvas& canvas, const Transform2D& xf, const Color& mod, int z) override {
        canvas.draw_rect(Rect2{{}, size}, xf, color * mod, z);
    }
};

}  // namespace sb
