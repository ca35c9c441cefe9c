// A text label drawn with the bitmap font: alignment inside its box, colour, an outline and
// colour tags. Headless-safe: it draws through the tree's GlyphAtlas and TextureRegistry
// services and draws nothing outside a tree.
#pragma once

#include <string>

#include "engine/core/node2d.hpp"
#include "engine/render/text_layout.hpp"

namespace sb {

class Label : public Node2D {
  public:
    explicit Label(std::string name = "Label") : Node2D(std::move(name)) {}
    Label(std::string name, std::string text_) : Node2D(std::move(name)), text(std::move(text_)) {}

    std::string text;
    Vec2 size;  // the box the text is aligned in; zero: the text's own size
    HorizontalAlignment horizontal_alignment = HorizontalAlignment::Left;
    VerticalAlignment vertical_alignment = VerticalAlignment::Top;
    Color font_color;
    int outline_size = 0;
    Color outline_color{0.0f, 0.0f, 0.0f, 1.0f};
    int line_spacing = 0;
    bool tags_enabled = true;
    int visible_characters = -1;  // -1: all

    // The laid-out text (needs the tree's font).
    TextLayout layout();
    Vec2 get_text_size() { return layout().size; }

    void draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) override;
};

}  // namespace sb
