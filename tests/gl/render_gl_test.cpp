/*
 * Draws small scene trees with a real GL renderer in a hidden window and reads the pixels back,
 * comparing them with known colours, with the font's own glyph bitmaps or with a second drawing.
 * Most tests go through render(), which sets the window and view sizes, draws, presents and
 * captures in one call; the redraw test takes those steps itself to see whether a present drew
 * anything. The renderer is one static object that outlives each test, so a test that changes its
 * bar colour or redraw mode has to put it back. The trees, cameras and effects are local to their
 * tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/glyph_atlas.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/render/test_card.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/unifont.hpp"
#include "tests/gl/render_gl_support.hpp"
#include "tests/scratch_folder.hpp"

namespace sb {
namespace {

using namespace test_card;
using gltest::gl;
using gltest::render;

class RenderGl : public ::testing::Test {
  protected:
    // Skipping here keeps the test body from running, which is why the bodies and render()
    // dereference the renderer without a check.
    void SetUp() override {
        if (!gl().renderer) GTEST_SKIP() << "no GL context: " << gl().error;
    }
    // Half of 448 by 256, so the card's top left corner lands on pixel (0, 0) and card coordinates
    // equal picture coordinates at zoom 1. At zoom 3 a 1344 by 768 view shows the same part of the
    // world.
    ViewCamera card_camera(float zoom) {
        ViewCamera c;
        c.position = {224, 128};
        c.zoom = {zoom, zoom};
        return c;
    }
};

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}
// Compares text so that a failure prints colours as eight hex digits in red, green, blue, alpha
// order. As a macro it reports the caller's line. The coordinates are expanded twice, so pass
// expressions without side effects.
#define EXPECT_PIXEL(img, x, y, rgba) \
    EXPECT_EQ(hex((img).get(x, y)), hex(rgba)) << "at " << (x) << "," << (y)

TEST_F(RenderGl, TheTestCardShowsEveryPieceWhereItBelongs) {
    SceneTree tree;
    build_test_card(tree.root(), tree.service<TextureRegistry>());
    Image img = render(tree, card_camera(1.0f), {448, 256}, {0, 0, 448, 256});
    ASSERT_EQ(img.width, 448);

    EXPECT_PIXEL(img, 5, 5, BACKGROUND);
    for (int i = 0; i < 4; ++i) EXPECT_PIXEL(img, BAR_X0 + i * BAR_STEP + 16, BAR_Y + 16, BARS[i]);
    // A bar ends before BAR_X0 + BAR_SIZE, so this is the first column past it; a bar drawn one
    // pixel too wide fails here.
    EXPECT_PIXEL(img, BAR_X0 + BAR_SIZE, BAR_Y, BACKGROUND);

    struct Mark {
        const char* what;
        int x, y;
        uint32_t colour;
    };
    // The block's mark is off centre, which makes its orientation visible: mirroring takes offset
    // 3 to 15 - 3 = 12, and a clockwise quarter turn takes (3, 3) to (12, 3). The "old corner"
    // rows prove that the mark left its first place. In the doubled block offsets halve, so 10
    // reads block pixel 5, 14 reads 7 and 1 reads 0.
    const Mark marks[] = {
        {"plain edge", PLAIN_X, SPRITE_Y, BLOCK_EDGE},
        {"plain mark", PLAIN_X + 3, SPRITE_Y + 3, BLOCK_MARK},
        {"plain fill", PLAIN_X + 12, SPRITE_Y + 12, BLOCK_FILL},
        {"flipped across", FLIP_H_X + 12, SPRITE_Y + 3, BLOCK_MARK},
        {"flipped across, old corner", FLIP_H_X + 3, SPRITE_Y + 3, BLOCK_FILL},
        {"flipped down", FLIP_V_X + 3, SPRITE_Y + 12, BLOCK_MARK},
        {"quarter turn", ROTATED_X + 12, SPRITE_Y + 3, BLOCK_MARK},
        {"quarter turn, old corner", ROTATED_X + 3, SPRITE_Y + 3, BLOCK_FILL},
        {"doubled mark", SCALED_X + 10, SPRITE_Y + 10, BLOCK_MARK},
        {"doubled fill", SCALED_X + 14, SPRITE_Y + 14, BLOCK_FILL},
        {"doubled edge", SCALED_X + 1, SPRITE_Y + 1, BLOCK_EDGE},
        {"z above, drawn first", Z_BOTTOM_X + 4, Z_BOTTOM_Y + 4, Z_TOP},
        {"z below", Z_BOTTOM_X + 28, Z_BOTTOM_Y + 28, Z_BOTTOM},
        {"animation first frame", 408, 24, 0xa3263aff},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.what);
        EXPECT_PIXEL(img, m.x, m.y, m.colour);
    }
    // Tinted: the fill times (1, 0.5, 0.5).
    uint32_t tinted = img.get(SCALED_X + 40 + 12, SPRITE_Y + 12);
    // Red is multiplied by 1 and must stay exact; green 0x6a is 106, so half is 53, give or take
    // one for rounding.
    EXPECT_EQ(tinted >> 24, 0x2cu);
    EXPECT_NEAR(double((tinted >> 16) & 0xff), 0x6a / 2.0, 1.0);
}

TEST_F(RenderGl, TextIsTheFontsGlyphsPixelForPixel) {
    auto font = BitmapFont::load(GlyphAtlas::DEFAULT_FONT);
    if (!font) GTEST_SKIP() << font.error();
    SceneTree tree;
    build_test_card(tree.root(), tree.service<TextureRegistry>());
    Image img = render(tree, card_camera(1.0f), {448, 256}, {0, 0, 448, 256});

    // Walks the text as the layout should, moving right by each glyph's width, and counts pixels
    // that are neither white where the glyph is set nor background where it is clear. A wrong
    // advance in the drawn line shifts the glyphs after it, so it shows up in the count too.
    // Returns that count and the width walked.
    auto check_line = [&](const std::string& text, int x0, int y0) {
        int x = x0, wrong = 0;
        for (char32_t c : decode_utf8(text)) {
            const Glyph& g = font->glyph(c);
            for (int y = 0; y < 16; ++y)
                for (int gx = 0; gx < g.width; ++gx) {
                    uint32_t want = g.pixel(gx, y) ? 0xffffffffu : BACKGROUND;
                    if (img.get(x + gx, y0 + y) != want) ++wrong;
                }
            x += g.width;
        }
        return std::make_pair(wrong, x - x0);
    };
    auto [title_wrong, title_width] = check_line(TITLE, TITLE_X, TITLE_Y);
    EXPECT_EQ(title_wrong, 0);
    // size() counts bytes, so this holds for a title of one-byte characters, each 8 pixels wide.
    EXPECT_EQ(title_width, 8 * int(std::string(TITLE).size()));
    auto [cjk_wrong, cjk_width] = check_line(CJK, CJK_X, CJK_Y);
    EXPECT_EQ(cjk_wrong, 0);
    // Six full-width glyphs and one half-width glyph: 96 + 8 = 104 pixels.
    EXPECT_EQ(cjk_width, 16 * 6 + 8);
}

TEST_F(RenderGl, AZoomedViewIsTheNativePictureScaledNearestNeighbour) {
    SceneTree tree;
    build_test_card(tree.root(), tree.service<TextureRegistry>());
    Image small = render(tree, card_camera(1.0f), {448, 256}, {0, 0, 448, 256});
    Image big = render(tree, card_camera(3.0f), {1344, 768}, {0, 0, 1344, 768});
    ASSERT_EQ(big.width, 1344);
    int wrong = 0;
    // Each native pixel should become a 3 by 3 block: columns 6, 7 and 8 of the big picture all
    // divide down to column 2 of the small one.
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1344; ++x)
            if (big.get(x, y) != small.get(x / 3, y / 3)) ++wrong;
    // Only the edges of the rotated tile may round differently.
    EXPECT_LT(wrong, 100) << wrong << " pixels differ";
}

TEST_F(RenderGl, TheViewSitsInItsRectangleWithBarsAroundIt) {
    SceneTree tree;
    auto* rect = tree.root()->add<ColorRect>("R", Vec2{448, 256}, Color::hex("#4fa3c7"));
    (void)rect;
    GlRenderer& r = *gl().renderer;
    r.bars_color = Color::hex("#0b0a12");
    ViewCamera cam;
    // Without centring, the camera's position is the view's top left corner, so world (0, 0) is
    // the first pixel inside the rectangle.
    cam.centered = false;
    Image img = render(tree, cam, {448, 256}, {100, 50, 200, 100});
    r.bars_color = Color{0, 0, 0, 1};
    // The view covers columns 100 to 299 and rows 50 to 149. The samples sit on both sides of the
    // left, right and bottom edges, so a shift of one pixel there is caught.
    EXPECT_PIXEL(img, 99, 60, 0x0b0a12ffu);
    EXPECT_PIXEL(img, 100, 50, 0x4fa3c7ffu);
    EXPECT_PIXEL(img, 299, 149, 0x4fa3c7ffu);
    EXPECT_PIXEL(img, 300, 149, 0x0b0a12ffu);
    EXPECT_PIXEL(img, 299, 150, 0x0b0a12ffu);
}

TEST_F(RenderGl, PostEffectGetsItsNamedParametersAndTopLeftCoordinates) {
    SceneTree tree;
    tree.root()->add<ColorRect>("R", Vec2{448, 256}, Color::rgba8(200, 100, 50));
    // The source uses uv, picture() and frag_color without declaring them, so they must come from
    // the code put around it. With show_uv on, the coordinates are written out as red and green,
    // where the test can read them.
    PostEffect fx("probe", R"(
uniform float gain;
uniform bool show_uv;
uniform vec2 corner;
void main() {
    if (show_uv) { frag_color = vec4(uv, corner.x, 1.0); return; }
    frag_color = vec4(picture(uv).rgb * gain, 1.0);
}
)",
                  {{"gain", 1.0f}, {"show_uv", false}, {"corner", Vec2{0, 0}}});
    ViewCamera cam;
    cam.centered = false;
    fx.set_shader_parameter("gain", 0.5f);
    Image half = render(tree, cam, {448, 256}, {0, 0, 448, 256}, &fx);
    // Red 200 and green 100, times the gain of 0.5, give 100 and 50.
    EXPECT_NEAR(double(half.get(10, 10) >> 24), 100.0, 1.0);
    EXPECT_NEAR(double((half.get(10, 10) >> 16) & 0xff), 50.0, 1.0);

    fx.set_shader_parameter("show_uv", true);
    fx.set_shader_parameter("corner", Vec2{1.0f, 0.0f});
    Image uv = render(tree, cam, {448, 256}, {0, 0, 448, 256}, &fx);
    // Pixel centres are half a pixel in: 0.5 / 448 is almost 0 and 447.5 / 448 scales to about
    // 254.7, hence the margin of one. Low values at the top left also show that v grows downwards,
    // against GL's own direction.
    uint32_t tl = uv.get(0, 0), br = uv.get(447, 255);
    EXPECT_LE(tl >> 24, 1u);
    EXPECT_LE((tl >> 16) & 0xff, 1u);
    EXPECT_GE(br >> 24, 254u);
    EXPECT_GE((br >> 16) & 0xff, 254u);
    EXPECT_EQ((tl >> 8) & 0xff, 255u);

    // The gain is still 0.5 and show_uv still on, so the plain colour can appear only if the
    // effect is skipped.
    fx.enabled = false;
    Image plain = render(tree, cam, {448, 256}, {0, 0, 448, 256}, &fx);
    EXPECT_PIXEL(plain, 10, 10, 0xc86432ffu);
}

TEST_F(RenderGl, ABrokenPostEffectSaysWhyOnceAndShowsThePictureUnchanged) {
    SceneTree tree;
    tree.root()->add<ColorRect>("R", Vec2{448, 256}, Color::rgba8(10, 20, 30));
    PostEffect broken("broken", "void main() { frag_color = nonsense; }");
    ViewCamera cam;
    cam.centered = false;
    // Installed before the first drawing so that it sees the compile error, and kept through the
    // second to show that the message is not repeated.
    log::Capture capture;
    Image a = render(tree, cam, {448, 256}, {0, 0, 448, 256}, &broken);
    Image b = render(tree, cam, {448, 256}, {0, 0, 448, 256}, &broken);
    EXPECT_EQ(capture.count("post-effect broken:"), 1u) << capture.text();
    EXPECT_TRUE(capture.contains("does not compile"));
    EXPECT_PIXEL(b, 3, 3, 0x0a141eff);
}

TEST_F(RenderGl, ChangedAndMissingPicturesShowUp) {
    SceneTree tree;
    auto& reg = tree.service<TextureRegistry>();
    auto* s = tree.root()->add<Sprite2D>();
    s->centered = false;
    s->texture = reg.create("changing", Image(4, 4, 0xff0000ffu));
    auto* missing = tree.root()->add<Sprite2D>();
    missing->centered = false;
    missing->position = {8, 0};
    {
        log::Capture capture;
        missing->texture = reg.load("/no/such/picture.png");
        EXPECT_TRUE(capture.contains("/no/such/picture.png"));
    }
    ViewCamera cam;
    cam.centered = false;
    Image first = render(tree, cam, {448, 256}, {0, 0, 448, 256});
    EXPECT_PIXEL(first, 1, 1, 0xff0000ffu);
    EXPECT_PIXEL(first, 8, 0, 0xff00ffffu);  // the checker's magenta corner
    // Replaces the pixels under the same id; the sprite is not touched, so the new colour shows
    // that the renderer noticed the texture's change.
    reg.update(s->texture.id, Image(4, 4, 0x00ff00ffu));
    Image second = render(tree, cam, {448, 256}, {0, 0, 448, 256});
    EXPECT_PIXEL(second, 1, 1, 0x00ff00ffu);
}

// In play, a frame that would show the picture already in the window is not drawn (nor swapped
// by the app); any change to what is seen draws again, and an animated effect draws every frame.
TEST_F(RenderGl, OnlyAChangedFrameIsDrawnWhenAskedTo) {
    GlRenderer& r = *gl().renderer;
    SceneTree tree;
    auto& reg = tree.service<TextureRegistry>();
    auto* s = tree.root()->add<Sprite2D>();
    s->centered = false;
    s->texture = reg.create("redraw", Image(4, 4, 0xff0000ffu));
    auto tint = std::make_shared<PostEffect>("tint", R"(
uniform float gain;
void main() { frag_color = vec4(picture(uv).rgb * gain, 1.0); }
)",
                                             std::map<std::string, ShaderValue>{{"gain", 1.0f}});
    // An animated effect would draw every frame and hide what the checks below look for.
    tint->animated = false;
    ViewCamera cam;
    cam.centered = false;
    Vec2i window{448, 256};
    ViewRect view{0, 0, 448, 256};
    // The steps of render() without the capture. It holds window and view by reference, so a
    // change made to them between calls takes effect in the next frame.
    auto frame = [&](double time = 0.0) {
        r.set_window_size(window);
        r.set_view_rect(view);
        r.draw_view(tree.root(), cam, reg);
        r.present(tint.get(), time);
        return r.last_present_drew();
    };
    r.set_redraw_only_on_change(true);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    EXPECT_FALSE(frame(1.0)) << "the time alone changes nothing for a still effect";
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes add up and are not undone: by the end the sprite is green at x = 2 and the gain
    // is 0.5. Each is followed by two frames, the first of which must draw and the second must
    // not.
    const Change changes[] = {
        {"a sprite moves",
         [&] {
             s->position = {2, 0};
         }},
        {"its picture changes", [&] { reg.update(s->texture.id, Image(4, 4, 0x00ff00ffu)); }},
        {"the effect's parameter", [&] { tint->set_shader_parameter("gain", 0.5f); }},
        {"the view",
         [&] {
             view = {0, 0, 224, 128};
         }},
        {"the window",
         [&] {
             window = {896, 512};
         }},
        {"the window lost its picture", [&] { r.invalidate(); }},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_TRUE(frame()) << c.what;
        EXPECT_FALSE(frame()) << c.what << ", then nothing";
    }
    // What was drawn last is the changed scene, halved by the effect.
    view = {0, 0, 448, 256};
    // Back to one window pixel for each world pixel, so the capture can be read in world
    // coordinates; the new sizes are themselves a change, so this frame draws.
    window = {448, 256};
    EXPECT_TRUE(frame());
    auto shot = r.capture();
    ASSERT_TRUE(shot) << shot.error();
    // The sprite now spans columns 2 to 5, so x = 3 is inside it, with green 255 halved to about
    // 128, and x = 1 is the empty ground it moved away from.
    const uint32_t moved = shot->get(3, 1);
    EXPECT_EQ(moved >> 24, 0u);
    EXPECT_NEAR(double((moved >> 16) & 0xffu), 128.0, 1.0);
    EXPECT_PIXEL(*shot, 1, 1, 0x000000ffu);
    tint->animated = true;
    EXPECT_TRUE(frame(2.0));
    EXPECT_TRUE(frame(2.0)) << "an animated effect draws every frame";
    // Two unchanged frames in a row must both draw again, which the tests sharing this renderer
    // count on.
    r.set_redraw_only_on_change(false);
    EXPECT_TRUE(frame());
    EXPECT_TRUE(frame());
}

TEST_F(RenderGl, CaptureOfTheViewAndThroughPng) {
    SceneTree tree;
    build_test_card(tree.root(), tree.service<TextureRegistry>());
    Image shown = render(tree, card_camera(1.0f), {448, 256}, {0, 0, 448, 256});
    auto view = gl().renderer->capture_view();
    ASSERT_TRUE(view);
    // The view fills the window at the same size, so the picture before the final pass and the one
    // shown must agree byte for byte.
    EXPECT_EQ(view->pixels, shown.pixels);
    sb::testing::ScratchFolder scratch("sb_render_capture");
    auto path = scratch / "capture.png";
    ASSERT_EQ(shown.save_png(path), "");
    auto back = Image::load(path);
    ASSERT_TRUE(back);
    // PNG is lossless, so the comparison needs no tolerance.
    EXPECT_EQ(back->pixels, shown.pixels);
}

}  // namespace
}  // namespace sb
