/*
 * Stores a picture as a flat array of four bytes a pixel, red first, and converts to and from
 * packed colour words. Filling and copying clip to the picture, then write through the unchecked
 * setter, replacing pixels, alpha included, without blending. Encoded pictures come in through
 * stb_image and go out through stb_image_write, with failures returned as text.
 */
#include "engine/render/image.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <system_error>

#include "engine/resource/resource_cache.hpp"

namespace sb {

Image::Image(int w, int h, uint32_t rgba) : width(w), height(h) {
    // Resizing zero-fills, so colour 0 needs no second pass. Negative sides count as 0, and the
    // product is taken in size_t rather than int.
    pixels.resize(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4);
    if (rgba != 0) fill_rect(0, 0, w, h, rgba);
}

uint32_t Image::get(int x, int y) const {
    // No bounds check: in a picture 10 wide, (3, 2) is pixel 23 and starts at byte 92.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void Image::set(int x, int y, uint32_t rgba) {
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = uint8_t(rgba >> 24);
    p[1] = uint8_t(rgba >> 16);
    p[2] = uint8_t(rgba >> 8);
    p[3] = uint8_t(rgba);
}

void Image::fill_rect(int x, int y, int w, int h, uint32_t rgba) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // With x -2 and w 5 this covers columns 0 to 2; without an overlap the loops do not run.
    int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) set(xx, yy, rgba);
}

void Image::blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height) continue;
        for (int sx = 0; sx < src.width; ++sx) {
            int dx = x + sx;
            if (dx >= 0 && dx < width) set(dx, dy, src.get(sx, sy));
        }
    }
}

void Image::flip_vertically() {
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Stops halfway, or each pair would be swapped back; the middle row of an odd height stays
    // put.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &pixels[y * row];
        uint8_t* b = &pixels[(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

Result<Image> Image::decode(const void* bytes, size_t size) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks stb_image for RGBA whatever channel count the data has.
    stbi_uc* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes),
                                          static_cast<int>(size), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        return Result<Image>::fail(std::string("not a readable image (") + (why ? why : "unknown") +
                                   ")");
    }
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return Result<Image>::ok(std::move(img));
}

Result<Image> Image::load(const std::filesystem::path& path) {
    auto bytes = read_file(path);
    if (!bytes) return Result<Image>::fail(bytes.error());
    auto img = decode(bytes->data(), bytes->size());
    // decode knows no file name, so the path is added here.
    if (!img)
        return Result<Image>::fail(std::filesystem::absolute(path).string() + ": " + img.error());
    return img;
}

std::string Image::save_png(const std::filesystem::path& path) const {
    if (empty()) return "the picture is empty";
    if (!stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4))
        return "cannot write " + path.string() + ": " + std::generic_category().message(errno);
    return "";
}

uint32_t to_rgba8(const Color& c) {
    // 0.5 gives 127.5 and rounds to 128; clamping first keeps a value above 1 out of the
    // neighbouring channel's bits.
    auto b = [](float v) { return uint32_t(std::lround(clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

}  // namespace sb
