/*
 * Turns hex font text into glyphs in two ways that share the same line helpers. parse decodes each
 * line at once into glyphs_, while load keeps the text with a sorted index of digit offsets, from
 * which find fills the same map on demand. Drawing code can ask glyph, which tries find and falls
 * back on a box, so a font has to start from empty for its boxes to have pixels.
 */
#include "engine/render/unifont.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/resource/resource_cache.hpp"

namespace sb {

namespace {
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A hollow box: what a character the font lacks looks like.
Glyph make_box(int width) {
    Glyph g;
    g.width = width;
    // Column 0 is bit 15. For width 8 the box spans columns 1 to 6, so full is 0x7E00 and sides is
    // 0x4200; the blank outer columns keep neighbouring boxes apart.
    auto bit = [](int x) { return static_cast<uint16_t>(1u << (15 - x)); };
    uint16_t full = 0;
    for (int x = 1; x <= width - 2; ++x) full |= bit(x);
    uint16_t sides = bit(1) | bit(width - 2);
    for (int y = 2; y < 14; ++y) g.rows[y] = (y == 2 || y == 13) ? full : sides;
    return g;
}

// The 32 or 64 digits of one glyph; false when one is not hexadecimal.
bool decode_glyph(std::string_view bits, Glyph& g) {
    // Expects exactly 32 or 64 digits, the lengths split_glyph_line accepts, since the rows are
    // indexed without a further check.
    g.width = bits.size() == 32 ? 8 : 16;
    const int digits_per_row = g.width / 4;
    for (int row = 0; row < BitmapFont::HEIGHT; ++row) {
        uint32_t v = 0;
        for (int d = 0; d < digits_per_row; ++d) {
            int h = hex_value(bits[row * digits_per_row + d]);
            if (h < 0) return false;
            v = v * 16 + static_cast<uint32_t>(h);
        }
        // An 8-pixel row moves to the high byte, so bit 15 is the leftmost pixel at either width:
        // the digits 18 give 0x1800.
        g.rows[row] = static_cast<uint16_t>(g.width == 8 ? v << 8 : v);
    }
    return true;
}

// One line's code point and digits; the reason when the line is not a "code:glyph" pair.
const char* split_glyph_line(std::string_view line, char32_t& cp, std::string_view& bits) {
    size_t colon = line.find(':');
    // Six digits at most keep cp within 0xFFFFFF, so the sum below cannot overflow.
    if (colon == std::string_view::npos || colon == 0 || colon > 6) return "no \"code:glyph\" pair";
    cp = 0;
    for (size_t i = 0; i < colon; ++i) {
        int v = hex_value(line[i]);
        if (v < 0) return "the code point is not hexadecimal";
        cp = cp * 16 + static_cast<char32_t>(v);
    }
    bits = line.substr(colon + 1);
    if (bits.size() != 32 && bits.size() != 64) return "a glyph needs 32 or 64 hex digits";
    return nullptr;
}

// Calls `each(line_number, line, offset)` for every non-empty line, without its line end.
template <typename Fn>
const char* for_each_line(const std::string& text, int& line_no, Fn&& each) {
    size_t pos = 0;
    line_no = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        // Empty lines count too, so line_no matches the text when a bad line stops the walk.
        ++line_no;
        std::string_view line(text.data() + pos, end - pos);
        const size_t start = pos;
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (const char* why = each(line, start)) return why;
    }
    return nullptr;
}
}  // namespace

// glyph uses this just to pick the box for a missing character. U+303F is cut out of the second
// range and the half-width forms from U+FF61 fall between two others, so both count as narrow.
bool is_wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

BitmapFont BitmapFont::empty() {
    BitmapFont f;
    f.box_narrow_ = make_box(8);
    f.box_wide_ = make_box(16);
    return f;
}

Result<BitmapFont> BitmapFont::parse(const std::string& text) {
    BitmapFont font = empty();
    int line_no = 0;
    const char* why = for_each_line(text, line_no, [&](std::string_view line, size_t) {
        char32_t cp = 0;
        std::string_view bits;
        if (const char* bad = split_glyph_line(line, cp, bits)) return bad;
        Glyph g;
        if (!decode_glyph(bits, g)) return "the glyph is not hexadecimal";
        font.glyphs_[cp] = g;
        // The cast gives each return of the lambda the type const char*; a bare nullptr would
        // break the deduction.
        return static_cast<const char*>(nullptr);
    });
    if (why) return Result<BitmapFont>::fail("line " + std::to_string(line_no) + ": " + why);
    if (font.glyphs_.empty()) return Result<BitmapFont>::fail("the font holds no glyphs");
    return Result<BitmapFont>::ok(std::move(font));
}

Result<BitmapFont> BitmapFont::load(const std::filesystem::path& path) {
    auto text = read_file(path);
    if (!text) return Result<BitmapFont>::fail(text.error());
    BitmapFont font = empty();
    // Copies of the font share this one text, and the stored offsets hold for each of them.
    auto owned = std::make_shared<const std::string>(std::move(*text));
    int line_no = 0;
    const char* why = for_each_line(*owned, line_no, [&](std::string_view line, size_t start) {
        char32_t cp = 0;
        std::string_view bits;
        if (const char* bad = split_glyph_line(line, cp, bits)) return bad;
        // Stores where the digits begin, not the line: "0041:" at offset 38 gives 43. read_file's
        // default cap of 64 MiB keeps offsets within 32 bits.
        font.index_.emplace_back(cp, static_cast<uint32_t>(start + (bits.data() - line.data())));
        return static_cast<const char*>(nullptr);
    });
    auto fail = [&](const std::string& reason) {
        return Result<BitmapFont>::fail(std::filesystem::absolute(path).string() + ": " + reason);
    };
    if (why) return fail("line " + std::to_string(line_no) + ": " + why);
    if (font.index_.empty()) return fail("the font holds no glyphs");
    // A later line for the same code point wins, as when parsing.
    std::stable_sort(font.index_.begin(), font.index_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    font.text_ = std::move(owned);
    return Result<BitmapFont>::ok(std::move(font));
}

// The returned pointer survives later calls, since an unordered_map does not move its elements
// when it grows. Though const, the call may write glyphs_, so threads sharing a font must take
// turns.
const Glyph* BitmapFont::find(char32_t code_point) const {
    auto it = glyphs_.find(code_point);
    if (it != glyphs_.end()) return &it->second;
    if (!text_) return nullptr;
    // upper_bound lands just after the last entry for the code point. With entries (0x41, 5),
    // (0x41, 43), (0x42, 81), a search for 0x41 stops at the third and uses offset 43, the later
    // line.
    auto last = std::upper_bound(index_.begin(), index_.end(), code_point,
                                 [](char32_t cp, const auto& entry) { return cp < entry.first; });
    if (last == index_.begin() || std::prev(last)->first != code_point) return nullptr;
    const uint32_t at = std::prev(last)->second;
    size_t end = text_->find_first_of("\r\n", at);
    if (end == std::string::npos) end = text_->size();
    Glyph g;
    if (!decode_glyph(std::string_view(*text_).substr(at, end - at), g)) return nullptr;
    return &glyphs_.emplace(code_point, g).first->second;
}

const Glyph& BitmapFont::glyph(char32_t code_point) const {
    if (const Glyph* g = find(code_point)) return *g;
    return is_wide(code_point) ? box_wide_ : box_narrow_;
}

}  // namespace sb
