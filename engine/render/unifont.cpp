#include "engine/render/unifont.hpp"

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
    auto bit = [](int x) { return static_cast<uint16_t>(1u << (15 - x)); };
    uint16_t full = 0;
    for (int x = 1; x <= width - 2; ++x) full |= bit(x);
    uint16_t sides = bit(1) | bit(width - 2);
    for (int y = 2; y < 14; ++y) g.rows[y] = (y == 2 || y == 13) ? full : sides;
    return g;
}
}  // namespace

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
    size_t pos = 0;
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        return Result<BitmapFont>::fail("line " + std::to_string(line_no) + ": " + why);
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        ++line_no;
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon > 6)
            return fail("no \"code:glyph\" pair");
        char32_t cp = 0;
        for (size_t i = 0; i < colon; ++i) {
            int v = hex_value(line[i]);
            if (v < 0) return fail("the code point is not hexadecimal");
            cp = cp * 16 + static_cast<char32_t>(v);
        }
        std::string_view bits = line.substr(colon + 1);
        if (bits.size() != 32 && bits.size() != 64)
            return fail("a glyph needs 32 or 64 hex digits");
        Glyph g;
        g.width = bits.size() == 32 ? 8 : 16;
        int digits_per_row = g.width / 4;
        for (int row = 0; row < HEIGHT; ++row) {
            uint32_t v = 0;
            for (int d = 0; d < digits_per_row; ++d) {
                int h = hex_value(bits[row * digits_per_row + d]);
                if (h < 0) return fail("the glyph is not hexadecimal");
                v = v * 16 + static_cast<uint32_t>(h);
            }
            g.rows[row] = static_cast<uint16_t>(g.width == 8 ? v << 8 : v);
        }
        font.glyphs_[cp] = g;
    }
    if (font.glyphs_.empty()) return Result<BitmapFont>::fail("the font holds no glyphs");
    return Result<BitmapFont>::ok(std::move(font));
}

Result<BitmapFont> BitmapFont::load(const std::filesystem::path& path) {
    auto text = read_file(path);
    if (!text) return Result<BitmapFont>::fail(text.error());
    auto font = parse(*text);
    if (!font)
        return Result<BitmapFont>::fail(std::filesystem::absolute(path).string() + ": " +
                                        font.error());
    return font;
}

const Glyph* BitmapFont::find(char32_t code_point) const {
    auto it = glyphs_.find(code_point);
    return it == glyphs_.end() ? nullptr : &it->second;
}

const Glyph& BitmapFont::glyph(char32_t code_point) const {
    if (const Glyph* g = find(code_point)) return *g;
    return is_wide(code_point) ? box_wide_ : box_narrow_;
}

}  // namespace sb
