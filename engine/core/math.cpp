/*
 * Parses hex colour text into a Color, falling back to the default opaque white on null, a wrong
 * length or a bad digit.
 */
#include "engine/core/math.hpp"

#include <cstring>

namespace sb {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::hex(const char* text) {
    if (text == nullptr) return {};
    if (*text == '#') ++text;
    size_t n = std::strlen(text);
    if (n != 6 && n != 8) return {};
    uint8_t v[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return {};
        // Two digits make one byte: "80" gives 8 * 16 + 0 = 128. Alpha keeps its preset 255 when
        // only six digits are given.
        v[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return rgba8(v[0], v[1], v[2], v[3]);
}

}  // namespace sb
