/*
 * Paints bitmap glyphs on demand into one growing image in memory and mirrors it into a registry
 * texture. A request is answered from the cache or, on a miss, gets a rectangle on the current
 * shelf, has its mask painted there and marks the image dirty. The texture receives the pixels
 * only at the flush, which must therefore follow the requests.
 */
#include "engine/render/glyph_atlas.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace sb {

namespace {
constexpr int ATLAS_WIDTH = 512;
constexpr int PADDING = 1;  // keeps neighbours out of a glyph's samples at fractional zoom
constexpr uint32_t INK = 0xffffffffu;
}  // namespace

// texture_ is kept, so its id carries over, but quads handed out earlier no longer match the
// atlas.
void GlyphAtlas::set_font_path(std::filesystem::path path) {
    font_path_ = std::move(path);
    font_.reset();
    glyphs_.clear();
    image_ = Image();
    shelf_x_ = shelf_y_ = shelf_h_ = 0;
    dirty_ = true;
}

void GlyphAtlas::set_font(BitmapFont font) {
    set_font_path({});
    // Comes second, because set_font_path drops the font held.
    font_ = std::move(font);
}

const BitmapFont& GlyphAtlas::font() {
    if (!font_) {
        auto loaded = BitmapFont::load(font_path_);
        if (loaded) {
            font_ = std::move(loaded.value());
        } else {
            log::error("font: cannot load " + loaded.error() + "; drawing boxes for text");
            // Storing the empty font stops a reload, and another error line, on later calls.
            font_ = BitmapFont::empty();
        }
    }
    return *font_;
}

int GlyphAtlas::advance(char32_t code_point) {
    return font().glyph(code_point).width;
}

Rect2 GlyphAtlas::place(int w, int h) {
    if (image_.empty()) image_ = Image(ATLAS_WIDTH, 64);
    // Shelves fill left to right: a first glyph of 8 by 16 lands at (1, 1) and moves shelf_x_ to
    // 9, so the next starts at x 10 and column 9 stays blank.
    if (shelf_x_ + w + PADDING > ATLAS_WIDTH) {
        shelf_y_ += shelf_h_ + PADDING;
        shelf_x_ = 0;
        shelf_h_ = 0;
    }
    while (shelf_y_ + h + PADDING > image_.height) {
        // Grow downward only, so the places handed out so far stay valid.
        Image bigger(ATLAS_WIDTH, image_.height * 2);
        bigger.blit(image_, 0, 0);
        image_ = std::move(bigger);
    }
    Rect2 r{{float(shelf_x_ + PADDING), float(shelf_y_ + PADDING)}, {float(w), float(h)}};
    shelf_x_ += w + PADDING;
    shelf_h_ = std::max(shelf_h_, h);
    return r;
}

GlyphQuad GlyphAtlas::glyph(char32_t code_point, int outline, TextureRegistry& textures) {
    // Clamped before the key is built, so 8 and 9 share one entry and the outline fits the eight
    // bits KeyHash leaves for it.
    outline = std::clamp(outline, 0, 8);
    Key key{code_point, outline};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const Glyph& g = font().glyph(code_point);
    const int w = g.width + 2 * outline, h = BitmapFont::HEIGHT + 2 * outline;
    Rect2 r = place(w, h);
    const int ox = int(r.position.x), oy = int(r.position.y);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The outline mask is the glyph grown by `outline` pixels in every direction.
            bool ink = false;
            for (int dy = -outline; dy <= outline && !ink; ++dy)
                for (int dx = -outline; dx <= outline && !ink; ++dx) {
                    // With outline 1, x 0 tests glyph columns -2 to 0, of which only 0 can hold
                    // ink.
                    int gx = x - outline + dx, gy = y - outline + dy;
                    ink = gx >= 0 && gy >= 0 && gx < g.width && gy < BitmapFont::HEIGHT &&
                          g.pixel(gx, gy);
                }
            if (ink) image_.set(ox + x, oy + y, INK);
        }
    dirty_ = true;
    // The one-pixel image only obtains an id for the quads; flush sends the real pixels.
    if (!texture_.valid()) texture_ = textures.create("<glyph atlas>", Image(1, 1));
    GlyphQuad q{texture_.id, r, {float(-outline), float(-outline)}, g.width};
    glyphs_.emplace(key, q);
    return q;
}

void GlyphAtlas::flush(TextureRegistry& textures) {
    if (!dirty_ || !texture_.valid()) return;
    textures.update(texture_.id, image_);
    texture_ = textures.get(texture_.id);
    dirty_ = false;
}

}  // namespace sb
