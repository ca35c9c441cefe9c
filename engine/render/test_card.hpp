// A fixed picture for checking the display path end to end: colour bars, sprites flipped,
// rotated, scaled and tinted, z order, an animation, text in Latin and CJK with an outline and
// colour tags, and a particle emitter. Everything is made in memory (no files), laid out on the
// 448 x 256 picture, so tests know which colour each pixel must have.
#pragma once

#include "engine/core/node.hpp"
#include "engine/render/texture_registry.hpp"

namespace sb {

namespace test_card {
// Colours and places tests read back.
constexpr uint32_t BACKGROUND = 0x1b1a2bffu;
constexpr uint32_t BARS[4] = {0xd94040ffu, 0x74a64bffu, 0x4fa3c7ffu, 0xe0b86bffu};
constexpr int BAR_X0 = 16, BAR_Y = 16, BAR_SIZE = 32, BAR_STEP = 40;
// The block sprite: a 16 x 16 tile with a white 4 x 4 mark in its top-left corner.
constexpr uint32_t BLOCK_FILL = 0x2c6a8fffu;
constexpr uint32_t BLOCK_EDGE = 0x0b0a12ffu;
constexpr uint32_t BLOCK_MARK = 0xffffffffu;
constexpr int SPRITE_Y = 16;
constexpr int PLAIN_X = 200, FLIP_H_X = 224, FLIP_V_X = 248, ROTATED_X = 272, SCALED_X = 300;
// Z order: the first square (z 1) covers the second (z 0), drawn after it in tree order.
constexpr int Z_TOP_X = 16, Z_TOP_Y = 160, Z_BOTTOM_X = 32, Z_BOTTOM_Y = 176, Z_SIZE = 32;
constexpr uint32_t Z_TOP = 0xff9e5effu, Z_BOTTOM = 0x8ed8e8ffu;
// Text: the title's first glyph has its cell's top-left corner here.
constexpr int TITLE_X = 16, TITLE_Y = 64;
constexpr const char* TITLE = "Staffbound test card";
constexpr int CJK_X = 16, CJK_Y = 124;
constexpr const char* CJK = "日本語 한국어";
}  // namespace test_card

// Adds the test card's nodes (with a centred camera on the picture's middle) under `root`.
void build_test_card(Node* root, TextureRegistry& textures);

}  // namespace sb
