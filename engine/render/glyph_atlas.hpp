// A texture holding the glyphs the game has drawn so far, each plain and with its outline mask,
// added as text asks for them. The font loads on first use; when it cannot be read, one console
// line names the file and the reason and text is drawn as boxes, so it stays visible.
//
// A service of the scene tree: `tree->service<GlyphAtlas>()`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "engine/render/image.hpp"
#include "engine/render/texture_registry.hpp"
#include "engine/render/unifont.hpp"

namespace sb {

struct GlyphQuad {
    TextureId texture = 0;
    Rect2 region;     // in atlas pixels
    Vec2 offset;      // from the pen position to the region's top-left corner
    int advance = 8;  // pen step in pixels
};

class GlyphAtlas {
  public:
    static constexpr const char* DEFAULT_FONT = "/usr/share/unifont/unifont.hex";

    // Uses `path` for the next glyphs (drops the current font and atlas).
    void set_font_path(std::filesystem::path path);
    const std::filesystem::path& font_path() const { return font_path_; }
    // Uses a font already in memory (tests).
    void set_font(BitmapFont font);
    const BitmapFont& font();

    // The glyph drawn with an outline of `outline` pixels (0: the plain glyph).
    GlyphQuad glyph(char32_t code_point, int outline, TextureRegistry& textures);
    int advance(char32_t code_point);
    // Hands glyphs added since the last call to the texture; call after asking for glyphs.
    void flush(TextureRegistry& textures);
    Texture texture() const { return texture_; }
    size_t glyph_count() const { return glyphs_.size(); }

  private:
    struct Key {
        char32_t cp;
        int outline;
        bool operator==(const Key& o) const { return cp == o.cp && outline == o.outline; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<uint64_t>()((uint64_t(k.cp) << 8) ^ uint64_t(k.outline));
        }
    };
    Rect2 place(int w, int h);

    std::filesystem::path font_path_ = DEFAULT_FONT;
    std::optional<BitmapFont> font_;
    Image image_;
    Texture texture_;
    std::unordered_map<Key, GlyphQuad, KeyHash> glyphs_;
    int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0;
    bool dirty_ = false;
};

}  // namespace sb
