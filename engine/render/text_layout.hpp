// Turning a label's text into placed glyphs: UTF-8 decoding, the colour tags
// ("[color=#ff0000]red[/color]", "[color=red]", nested; "[lb]" and "[rb]" for literal brackets),
// line breaks and alignment. Unknown tags stay in the text as written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace sb {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Center, Bottom };

struct TextChar {
    char32_t cp;
    Color color;
};

// UTF-8 to code points; a bad byte becomes U+FFFD.
std::u32string decode_utf8(const std::string& text);
// The characters with their colours; '\n' stays as a character.
std::vector<TextChar> parse_tagged_text(const std::string& text, const Color& base, bool tags);

struct PlacedChar {
    char32_t cp;
    Color color;
    Vec2 pen;  // top-left of the character cell, in the label's pixels
};

struct TextLayout {
    std::vector<PlacedChar> chars;
    Vec2 size;  // of the text block
};

// Lines are 16 pixels plus `line_spacing`; each line is aligned in `box` (a box of zero width or
// height aligns to the text block itself). `advance` gives the width of a character.
TextLayout layout_text(const std::vector<TextChar>& chars, Vec2 box, HorizontalAlignment h,
                       VerticalAlignment v, int line_spacing,
                       const std::function<int(char32_t)>& advance);

}  // namespace sb
