/*
 * Takes a label's text from bytes to placed characters in three steps. `parse_tagged_text` first
 * calls `decode_utf8`, then removes the tags it recognises and gives each remaining character a
 * colour; `layout_text` splits that list at newlines and gives each character a pen position.
 * Malformed input is not an error: bad bytes become U+FFFD and unrecognised tags stay as text.
 * Character widths come only from the `advance` callback, so the layout needs no font.
 */
#include "engine/render/text_layout.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace sb {

std::u32string decode_utf8(const std::string& text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound and the string
    // never regrows.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        // The high bits of the first byte tell how many continuation bytes follow; -1 marks a byte
        // that cannot start a character, such as a stray continuation byte.
        int extra = c < 0x80           ? 0
                    : (c >> 5) == 0x6  ? 1
                    : (c >> 4) == 0xE  ? 2
                    : (c >> 3) == 0x1E ? 3
                                       : -1;
        // Also catches a sequence cut off by the end of the text. For a single-byte character the
        // limit is raised by one, so the last byte still passes.
        if (extra < 0 || i + extra >= n + (extra == 0 ? 1 : 0)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte, five, four or three of them. For C3
        // A9, 0xC3 & 0x1F is 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static const char32_t MIN[4] = {0, 0x80, 0x800, 0x10000};
        // MIN holds the smallest value that needs each length: C0 80 decodes to 0, below 0x80, and
        // is refused.
        if (!ok || cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            // Skipping one byte, not the whole sequence, keeps good characters after a broken
            // start: E2 41 42 gives U+FFFD, then A and B.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

// Leaves `out` untouched when it returns false. Names must match exactly in lower case, and a "#"
// form needs 6 or 8 hex digits, checked before `Color::hex` sees them.
bool named_color(const std::string& name, Color& out) {
    static const std::unordered_map<std::string, const char*> NAMES = {
        {"white", "#ffffff"}, {"black", "#000000"},  {"red", "#ff0000"},    {"green", "#00ff00"},
        {"blue", "#0000ff"},  {"yellow", "#ffff00"}, {"cyan", "#00ffff"},   {"magenta", "#ff00ff"},
        {"gray", "#808080"},  {"grey", "#808080"},   {"orange", "#ffa500"}, {"purple", "#800080"},
    };
    if (!name.empty() && name[0] == '#') {
        std::string hex = name.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        out = Color::hex(name.c_str());
        return true;
    }
    auto it = NAMES.find(name);
    if (it == NAMES.end()) return false;
    out = Color::hex(it->second);
    return true;
}

}  // namespace

std::vector<TextChar> parse_tagged_text(const std::string& text, const Color& base, bool tags) {
    std::u32string cps = decode_utf8(text);
    std::vector<TextChar> out;
    out.reserve(cps.size());
    // The bottom entry is the base colour and is never popped, so `back()` is valid throughout.
    std::vector<Color> stack{base};
    size_t i = 0;
    while (i < cps.size()) {
        char32_t c = cps[i];
        if (tags && c == U'[') {
            size_t close = cps.find(U']', i + 1);
            if (close != std::u32string::npos) {
                std::string tag;
                bool ascii = true;
                for (size_t k = i + 1; k < close; ++k) {
                    // The cast below keeps only the low byte, so U+016C would turn into "l" and
                    // could fake an "lb" tag; the flag prevents such a match.
                    if (cps[k] > 0x7F) ascii = false;
                    tag.push_back(static_cast<char>(cps[k]));
                }
                Color col;
                if (ascii && tag == "lb") {
                    out.push_back({U'[', stack.back()});
                    i = close + 1;
                    continue;
                }
                if (ascii && tag == "rb") {
                    out.push_back({U']', stack.back()});
                    i = close + 1;
                    continue;
                }
                if (ascii && tag.rfind("color=", 0) == 0 && named_color(tag.substr(6), col)) {
                    stack.push_back(col);
                    i = close + 1;
                    continue;
                }
                // A closing tag with no open colour fails the size test and stays in the text.
                if (ascii && tag == "/color" && stack.size() > 1) {
                    stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the bracket is consumed here, so a tag later in the same stretch is still found:
        // "[a[lb]" gives "[a[".
        out.push_back({c, stack.back()});
        ++i;
    }
    return out;
}

TextLayout layout_text(const std::vector<TextChar>& chars, Vec2 box, HorizontalAlignment h,
                       VerticalAlignment v, int line_spacing,
                       const std::function<int(char32_t)>& advance) {
    constexpr int LINE = 16;
    struct Line {
        size_t begin, end;
        int width;
    };
    std::vector<Line> lines;
    size_t start = 0;
    int width = 0;
    // Runs one step past the end so that the last line is closed too. Empty text therefore gives
    // one line of width 0, which keeps `lines.size() - 1` below from wrapping around, and a
    // trailing newline adds an empty line.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars[i].cp == U'\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
        } else {
            // The placing loop asks for the same widths again, so `advance` must give the same
            // answer for a character each time or the alignment drifts.
            width += advance(chars[i].cp);
        }
    }
    TextLayout out;
    int block_w = 0;
    for (const Line& l : lines) block_w = std::max(block_w, l.width);
    // Spacing counts only between lines: three lines with a spacing of 2 are 3 * 16 + 2 * 2 = 52
    // pixels high.
    int block_h =
        static_cast<int>(lines.size()) * LINE + static_cast<int>(lines.size() - 1) * line_spacing;
    out.size = {float(block_w), float(block_h)};

    float area_w = box.x > 0.0f ? box.x : float(block_w);
    float area_h = box.y > 0.0f ? box.y : float(block_h);
    // Whole pixels, so glyph texels stay square.
    float y0 = v == VerticalAlignment::Top      ? 0.0f
               : v == VerticalAlignment::Center ? std::floor((area_h - block_h) * 0.5f)
                                                : area_h - block_h;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        // In an area of 100, a centred line of 35 starts at 32, from 32.5 rounded down. A line
        // wider than its box gets a negative start unless it is left aligned.
        float x = h == HorizontalAlignment::Left     ? 0.0f
                  : h == HorizontalAlignment::Center ? std::floor((area_w - l.width) * 0.5f)
                                                     : area_w - l.width;
        float y = y0 + float(li) * float(LINE + line_spacing);
        for (size_t i = l.begin; i < l.end; ++i) {
            out.chars.push_back({chars[i].cp, chars[i].color, {x, y}});
            x += float(advance(chars[i].cp));
        }
    }
    return out;
}

}  // namespace sb
