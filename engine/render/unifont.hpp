// Glyphs of a bitmap font in the ".hex" form: one glyph a line, "XXXX:" (the code point in hex)
// and 32 hex digits (8 x 16 pixels) or 64 (16 x 16), 16 rows, most significant bit left.
// Latin letters come out 8 pixels wide, CJK 16.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/result.hpp"

namespace sb {

struct Glyph {
    int width = 8;                    // 8 or 16
    std::array<uint16_t, 16> rows{};  // bit 15 is the leftmost pixel
    bool pixel(int x, int y) const { return (rows[y] >> (15 - x)) & 1u; }
};

class BitmapFont {
  public:
    static constexpr int HEIGHT = 16;

    // Parses the whole text; the error names the first bad line.
    static Result<BitmapFont> parse(const std::string& text);
    // Reads the file and finds where each glyph's line lies; a glyph's pixels are decoded the first
    // time it is asked for, so a game that shows a few hundred characters does not decode the
    // font's tens of thousands. Lines without a "code:glyph" pair fail here; a glyph whose pixels
    // turn out not to be hexadecimal is taken as missing.
    static Result<BitmapFont> load(const std::filesystem::path& path);
    // A font with no glyphs: every character is drawn as the missing-glyph box.
    static BitmapFont empty();

    // The glyph of `code_point`, or nullptr when the font has none.
    const Glyph* find(char32_t code_point) const;
    // The glyph, or the missing-glyph box of the right width.
    const Glyph& glyph(char32_t code_point) const;
    size_t size() const { return text_ ? index_.size() : glyphs_.size(); }

  private:
    // Decoded glyphs (all of them for a parsed font, those asked for so far for a loaded one).
    mutable std::unordered_map<char32_t, Glyph> glyphs_;
    // A loaded font's text and, sorted by code point, where each glyph's digits start.
    std::shared_ptr<const std::string> text_;
    std::vector<std::pair<char32_t, uint32_t>> index_;
    Glyph box_narrow_;
    Glyph box_wide_;
};

// Whether a character is full width (CJK, kana, Hangul, full-width forms).
bool is_wide(char32_t code_point);

}  // namespace sb
