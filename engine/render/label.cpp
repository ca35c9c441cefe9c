/*
 * Turns tagged text into placed characters and submits a sprite for each shown one that is not
 * blank, plus another beneath it when there is an outline. The layout is recomputed on each call,
 * so changed fields take effect at once. Drawing collects the glyphs from the atlas and flushes it
 * last, once they have all been added.
 */
#include "engine/render/label.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/render/glyph_atlas.hpp"
#include "engine/render/texture_registry.hpp"
#include "engine/render/unifont.hpp"

namespace sb {

TextLayout Label::layout() {
    auto chars = parse_tagged_text(text, font_color, tags_enabled);
    GlyphAtlas* atlas = tree() ? &tree()->service<GlyphAtlas>() : nullptr;
    auto advance = [atlas](char32_t c) {
        // Without a tree there is no font to ask, so fixed cell widths are used.
        return atlas ? atlas->advance(c) : (is_wide(c) ? 16 : 8);
    };
    return layout_text(chars, size, horizontal_alignment, vertical_alignment, line_spacing,
                       advance);
}

void Label::draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) {
    if (!tree() || text.empty()) return;
    GlyphAtlas& atlas = tree()->service<GlyphAtlas>();
    TextureRegistry& textures = tree()->service<TextureRegistry>();
    // The whole text is laid out even when only part shows, so revealing characters does not shift
    // those already placed.
    TextLayout l = layout();
    size_t shown = l.chars.size();
    if (visible_characters >= 0) shown = std::min(shown, static_cast<size_t>(visible_characters));

    auto emit = [&](const PlacedChar& c, int outline, const Color& col) {
        if (c.cp == U' ' || c.cp == U'\t' || c.cp == 0x3000) return;  // blank cells need no quad
        GlyphQuad q = atlas.glyph(c.cp, outline, textures);
        SpriteDraw d;
        d.texture = q.texture;
        d.region = q.region;
        // The offset is minus the outline width, which keeps the outline mask centred on the plain
        // glyph.
        d.transform = xf * Transform2D::make(c.pen + q.offset, 0.0f, {1.0f, 1.0f});
        d.size = q.region.size;
        d.modulate = col;
        d.z = z;
        canvas.draw_sprite(d);
    };
    // Outlines first, so no character's outline covers its neighbour's ink.
    if (outline_size > 0)
        for (size_t i = 0; i < shown; ++i) emit(l.chars[i], outline_size, outline_color * color);
    for (size_t i = 0; i < shown; ++i) emit(l.chars[i], 0, l.chars[i].color * color);
    atlas.flush(textures);
}

}  // namespace sb
