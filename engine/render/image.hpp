// An RGBA picture in memory, rows top to bottom, 8 bits a channel. Used for textures on their way
// to the GPU, captured frames and test pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/result.hpp"

namespace sb {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    Image() = default;
    Image(int w, int h, uint32_t rgba = 0);

    bool empty() const { return width <= 0 || height <= 0; }
    // 0xRRGGBBAA; coordinates must lie inside.
    uint32_t get(int x, int y) const;
    void set(int x, int y, uint32_t rgba);
    void fill_rect(int x, int y, int w, int h, uint32_t rgba);
    // Copies `src` with its top-left corner at (x, y), clipped.
    void blit(const Image& src, int x, int y);
    void flip_vertically();

    // A PNG (or any format stb_image reads) as RGBA; the error says why it failed.
    static Result<Image> load(const std::filesystem::path& path);
    static Result<Image> decode(const void* bytes, size_t size);
    // Writes a PNG; returns "" on success or the reason.
    std::string save_png(const std::filesystem::path& path) const;
};

// The colour as 0xRRGGBBAA, rounded and clamped.
uint32_t to_rgba8(const Color& c);

}  // namespace sb
