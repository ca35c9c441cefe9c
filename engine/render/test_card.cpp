/*
 * Builds a fixed scene from the table CARD, where each row becomes one child of a single
 * "TestCard" node. The switch in `build_test_card` picks the node type from the row's kind,
 * helpers fill in what that kind needs, and position and depth are then set in one place for all
 * rows. The block and strip textures are painted in memory and registered on the way. The table
 * takes many of its colours and places from the header's constants, so the drawn picture and the
 * values read back by tests change together.
 */
#include "engine/render/test_card.hpp"

#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/cpu_particles2d.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite2d.hpp"

namespace sb {

namespace {
// Takes the bytes from the top down, red first and alpha last: 0xe6e4f0ff gives 230, 228, 240 and
// alpha 255.
Color rgba(uint32_t v) {
    return Color::rgba8(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

// Each fill paints over the one before, so the order matters: the edge colour survives as a
// one-pixel border, and the mark lies on the fill. Because the mark sits off centre, a flip or a
// turn can be told from the plain tile.
Image block_image() {
    using namespace test_card;
    Image img(16, 16, BLOCK_EDGE);
    img.fill_rect(1, 1, 14, 14, BLOCK_FILL);
    img.fill_rect(2, 2, 4, 4, BLOCK_MARK);
    return img;
}

// Four solid frames in a row: the animation shows which frame is current by its colour.
Image strip_image() {
    Image img(64, 16);
    const uint32_t colours[4] = {0xa3263aff, 0x2f5b36ff, 0x1a3b5cff, 0xbf8a4fff};
    // Each frame is 16 pixels wide, the same step `strip_frames` uses to cut its regions; change
    // both together.
    for (int i = 0; i < 4; ++i) img.fill_rect(i * 16, 0, 16, 16, colours[i]);
    return img;
}

// A new kind needs its own case in `build_test_card` that sets `node`, because the pointer starts
// null and is used right after the switch.
enum class Kind {
    RECT,       // a `size` rectangle in `colour`, at depth `z`
    BLOCK,      // the block sprite from its top-left corner, drawn as `look` says
    ANIMATION,  // the four-colour strip cycling at four frames a second
    LABEL,      // `text`; a `size` box centres it; `colour`, when set, is the font's
    DUST,       // a fountain of particles
    CAMERA,     // the current camera
};
// Only blocks and labels read this. OUTLINED has an effect on labels alone, the other looks on
// blocks alone.
enum class Look { AS_IS, FLIP_H, FLIP_V, QUARTER_TURN, DOUBLE, TINTED, OUTLINED };

// One row of the card. Fields that a kind does not use stay zero or null; for a label, a zero
// colour or an empty size means that the node's own default is kept.
struct Piece {
    Kind kind;
    const char* name;
    Vec2 at;
    Vec2 size;
    uint32_t colour;
    int z;
    const char* text;
    Look look;
};

using enum Kind;
using enum Look;
using namespace test_card;
constexpr Vec2 PICTURE{448, 256};
constexpr Vec2 BAR{BAR_SIZE, BAR_SIZE};
constexpr Vec2 Z_SQUARE{Z_SIZE, Z_SIZE};
// The two tag colours equal the first and third entries of BARS, so the same red and blue appear
// both as bars and as text.
constexpr const char* TAGS = "[color=#d94040]red[/color] and [color=#4fa3c7]blue[/color]";

// A quarter turn about the top-left corner moves the tile left by its width, hence the rotated
// block's place.
// clang-format off
constexpr Piece CARD[] = {
//   kind       name          at                                size        colour      z    text                      look
    {RECT,      "Background", {0, 0},                           PICTURE,    BACKGROUND, -10, nullptr,                  AS_IS},
    {RECT,      "Bar0",       {BAR_X0, BAR_Y},                  BAR,        BARS[0],    0,   nullptr,                  AS_IS},
    {RECT,      "Bar1",       {BAR_X0 + BAR_STEP, BAR_Y},       BAR,        BARS[1],    0,   nullptr,                  AS_IS},
    {RECT,      "Bar2",       {BAR_X0 + 2 * BAR_STEP, BAR_Y},   BAR,        BARS[2],    0,   nullptr,                  AS_IS},
    {RECT,      "Bar3",       {BAR_X0 + 3 * BAR_STEP, BAR_Y},   BAR,        BARS[3],    0,   nullptr,                  AS_IS},
    {BLOCK,     "Plain",      {PLAIN_X, SPRITE_Y},              {},         0,          0,   nullptr,                  AS_IS},
    {BLOCK,     "FlipH",      {FLIP_H_X, SPRITE_Y},             {},         0,          0,   nullptr,                  FLIP_H},
    {BLOCK,     "FlipV",      {FLIP_V_X, SPRITE_Y},             {},         0,          0,   nullptr,                  FLIP_V},
    {BLOCK,     "Rotated",    {ROTATED_X + 16, SPRITE_Y},       {},         0,          0,   nullptr,                  QUARTER_TURN},
    {BLOCK,     "Scaled",     {SCALED_X, SPRITE_Y},             {},         0,          0,   nullptr,                  DOUBLE},
    {BLOCK,     "Tinted",     {SCALED_X + 40, SPRITE_Y},        {},         0,          0,   nullptr,                  TINTED},
    {RECT,      "ZTop",       {Z_TOP_X, Z_TOP_Y},               Z_SQUARE,   Z_TOP,      1,   nullptr,                  AS_IS},
    {RECT,      "ZBottom",    {Z_BOTTOM_X, Z_BOTTOM_Y},         Z_SQUARE,   Z_BOTTOM,   0,   nullptr,                  AS_IS},
    {ANIMATION, "Animated",   {400, 16},                        {},         0,          0,   nullptr,                  AS_IS},
    {LABEL,     "Title",      {TITLE_X, TITLE_Y},               {},         0,          0,   TITLE,                    AS_IS},
    {LABEL,     "Tags",       {16, 84},                         {},         0,          0,   TAGS,                     AS_IS},
    {LABEL,     "Outlined",   {17, 104},                        {},         0xf4e1a1ff, 0,   "Outlined",               OUTLINED},
    {LABEL,     "Cjk",        {CJK_X, CJK_Y},                   {},         0,          0,   CJK,                      AS_IS},
    {LABEL,     "Centred",    {0, 224},                         {448, 16},  0xa8a6c2ff, 0,   "centred in the picture", AS_IS},
    {DUST,      "Dust",       {400, 180},                       {},         0,          0,   nullptr,                  AS_IS},
    {CAMERA,    "Camera",     {224, 128},                       {},         0,          0,   nullptr,                  AS_IS},
};
// clang-format on

std::shared_ptr<SpriteFrames> strip_frames(TextureRegistry& textures) {
    auto frames = std::make_shared<SpriteFrames>();
    // `create` does not look for an existing name, so each call of this function registers another
    // strip texture.
    Texture strip = textures.create("test_card/strip", strip_image());
    SpriteAnimation cycle;
    for (int i = 0; i < 4; ++i)
        cycle.frames.push_back({strip, Rect2{{float(i * 16), 0.0f}, {16.0f, 16.0f}}});
    // Four frames at four a second make one full cycle last a second; `loop` keeps its default of
    // true, so it repeats.
    cycle.speed = 4.0;
    frames->add_animation("cycle", cycle);
    return frames;
}

Node2D* add_dust(Node* card, const char* name) {
    auto* dust = card->add<CPUParticles2D>(name);
    dust->amount = 24;
    dust->lifetime = 0.8;
    // Negative y points up the picture, and the positive y of the gravity below works against it.
    dust->direction = {0.0f, -1.0f};
    dust->spread = 40.0f;
    dust->initial_velocity_min = 20.0f;
    dust->initial_velocity_max = 50.0f;
    dust->gravity = {0.0f, 40.0f};
    dust->particle_size = 2.0f;
    dust->color = rgba(0xe6e4f0ff);
    // The last byte is zero, so the end colour is fully transparent and not just darker.
    dust->color_end = rgba(0x57547800);
    return dust;
}

Node2D* add_block(Node* card, const Piece& piece, const Texture& block) {
    auto* s = card->add<Sprite2D>(piece.name);
    s->texture = block;
    // Without centring, the node's position is the tile's top-left corner, which is what the
    // table's places assume. The turn and the doubling below also start from that corner.
    s->centered = false;
    s->flip_h = piece.look == FLIP_H;
    s->flip_v = piece.look == FLIP_V;
    // The row's place is x 288, and the turned tile extends 16 pixels to its left, so it covers x
    // 272 to 288, with the mark now near the top-right corner.
    if (piece.look == QUARTER_TURN) s->rotation = PI / 2.0f;
    // The doubled tile covers 32 pixels from x 300 to 332, which leaves 8 free before the tinted
    // one at 340.
    if (piece.look == DOUBLE) s->scale = {2.0f, 2.0f};
    // Red is kept while green and blue are halved, so the white mark comes out pink.
    if (piece.look == TINTED) s->modulate = Color{1.0f, 0.5f, 0.5f, 1.0f};
    return s;
}

Node2D* add_label(Node* card, const Piece& piece) {
    auto* label = card->add<Label>(piece.name, piece.text);
    // Zero stands for "not set", so a row cannot ask for fully transparent black.
    if (piece.colour) label->font_color = rgba(piece.colour);
    // A box as wide as the picture, placed at x 0, centres the text on the whole picture.
    if (piece.size != Vec2{}) {
        label->size = piece.size;
        label->horizontal_alignment = HorizontalAlignment::Center;
    }
    if (piece.look == OUTLINED) {
        label->outline_size = 1;
        label->outline_color = rgba(0x6b1a2aff);
    }
    return label;
}
}  // namespace

// Children are added in table order, which decides what covers what at equal z. ZTop comes before
// ZBottom on purpose: only its higher z can put it in front, so a renderer that ignores z shows
// the wrong colour where they overlap.
void build_test_card(Node* root, TextureRegistry& textures) {
    auto* card = root->add<Node2D>("TestCard");
    // Created once, before the loop, so that all block rows share one texture.
    Texture block = textures.create("test_card/block", block_image());
    for (const Piece& piece : CARD) {
        Node2D* node = nullptr;
        switch (piece.kind) {
            case RECT:
                node = card->add<ColorRect>(piece.name, piece.size, rgba(piece.colour));
                break;
            case BLOCK:
                node = add_block(card, piece, block);
                break;
            case ANIMATION: {
                auto* anim = card->add<AnimatedSprite2D>(piece.name);
                anim->sprite_frames = strip_frames(textures);
                anim->centered = false;
                // The name must match the one that `strip_frames` registers.
                anim->play("cycle");
                node = anim;
                break;
            }
            case LABEL:
                node = add_label(card, piece);
                break;
            case DUST:
                node = add_dust(card, piece.name);
                break;
            case CAMERA: {
                auto* camera = card->add<Camera2D>(piece.name);
                // The row places this camera at (224, 128), the middle of the 448 x 256 picture.
                camera->make_current();
                node = camera;
                break;
            }
        }
        node->position = piece.at;
        node->z_index = piece.z;
    }
}

}  // namespace sb
