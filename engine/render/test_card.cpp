#include "engine/render/test_card.hpp"

#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/cpu_particles2d.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite2d.hpp"

namespace sb {

namespace {
Color rgba(uint32_t v) {
    return Color::rgba8(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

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
    for (int i = 0; i < 4; ++i) img.fill_rect(i * 16, 0, 16, 16, colours[i]);
    return img;
}
}  // namespace

void build_test_card(Node* root, TextureRegistry& textures) {
    using namespace test_card;
    auto* card = root->add<Node2D>("TestCard");

    card->add<ColorRect>("Background", Vec2{448.0f, 256.0f}, rgba(BACKGROUND))->z_index = -10;
    for (int i = 0; i < 4; ++i) {
        auto* bar = card->add<ColorRect>("Bar" + std::to_string(i), Vec2{float(BAR_SIZE), float(BAR_SIZE)}, rgba(BARS[i]));
        bar->position = {float(BAR_X0 + i * BAR_STEP), float(BAR_Y)};
    }

    Texture block = textures.create("test_card/block", block_image());
    auto sprite = [&](const char* name, int x, int y) {
        auto* s = card->add<Sprite2D>(name);
        s->texture = block;
        s->centered = false;
        s->position = {float(x), float(y)};
        return s;
    };
    sprite("Plain", PLAIN_X, SPRITE_Y);
    sprite("FlipH", FLIP_H_X, SPRITE_Y)->flip_h = true;
    sprite("FlipV", FLIP_V_X, SPRITE_Y)->flip_v = true;
    // A quarter turn about the top-left corner moves the tile left by its width.
    auto* rotated = sprite("Rotated", ROTATED_X + 16, SPRITE_Y);
    rotated->rotation = PI / 2.0f;
    auto* scaled = sprite("Scaled", SCALED_X, SPRITE_Y);
    scaled->scale = {2.0f, 2.0f};
    auto* tinted = sprite("Tinted", SCALED_X + 40, SPRITE_Y);
    tinted->modulate = Color{1.0f, 0.5f, 0.5f, 1.0f};

    auto* top = card->add<ColorRect>("ZTop", Vec2{float(Z_SIZE), float(Z_SIZE)}, rgba(Z_TOP));
    top->position = {float(Z_TOP_X), float(Z_TOP_Y)};
    top->z_index = 1;
    auto* bottom = card->add<ColorRect>("ZBottom", Vec2{float(Z_SIZE), float(Z_SIZE)}, rgba(Z_BOTTOM));
    bottom->position = {float(Z_BOTTOM_X), float(Z_BOTTOM_Y)};

    auto frames = std::make_shared<SpriteFrames>();
    Texture strip = textures.create("test_card/strip", strip_image());
    SpriteAnimation cycle;
    for (int i = 0; i < 4; ++i) cycle.frames.push_back({strip, Rect2{{float(i * 16), 0.0f}, {16.0f, 16.0f}}});
    cycle.speed = 4.0;
    frames->add_animation("cycle", cycle);
    auto* anim = card->add<AnimatedSprite2D>("Animated");
    anim->sprite_frames = frames;
    anim->centered = false;
    anim->position = {400.0f, 16.0f};
    anim->play("cycle");

    auto* title = card->add<Label>("Title", TITLE);
    title->position = {float(TITLE_X), float(TITLE_Y)};
    auto* tags = card->add<Label>("Tags", "[color=#d94040]red[/color] and [color=#4fa3c7]blue[/color]");
    tags->position = {16.0f, 84.0f};
    auto* outlined = card->add<Label>("Outlined", "Outlined");
    outlined->position = {17.0f, 104.0f};
    outlined->font_color = rgba(0xf4e1a1ff);
    outlined->outline_size = 1;
    outlined->outline_color = rgba(0x6b1a2aff);
    auto* cjk = card->add<Label>("Cjk", CJK);
    cjk->position = {float(CJK_X), float(CJK_Y)};
    auto* centred = card->add<Label>("Centred", "centred in the picture");
    centred->position = {0.0f, 224.0f};
    centred->size = {448.0f, 16.0f};
    centred->horizontal_alignment = HorizontalAlignment::Center;
    centred->font_color = rgba(0xa8a6c2ff);

    auto* dust = card->add<CPUParticles2D>("Dust");
    dust->position = {400.0f, 180.0f};
    dust->amount = 24;
    dust->lifetime = 0.8;
    dust->direction = {0.0f, -1.0f};
    dust->spread = 40.0f;
    dust->initial_velocity_min = 20.0f;
    dust->initial_velocity_max = 50.0f;
    dust->gravity = {0.0f, 40.0f};
    dust->particle_size = 2.0f;
    dust->color = rgba(0xe6e4f0ff);
    dust->color_end = rgba(0x57547800);

    auto* camera = card->add<Camera2D>("Camera");
    camera->position = {224.0f, 128.0f};
    camera->make_current();
}

}  // namespace sb
