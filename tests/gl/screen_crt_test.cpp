// The CRT program on a real GL context: it builds (desktop and phone variants), and each switch
// shows in the picture the way it should; and the world at a fractional zoom leaves no seams.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/crt_program.hpp"
#include "game/menus/video_menu.hpp"
#include "game/presentation/crt_shader.hpp"
#include "tests/gl/render_gl_support.hpp"

namespace sb::game {
namespace {

using gltest::gl;

constexpr Vec2i WINDOW{1344, 768};  // 3x the native picture: one scanline every 3 rows

struct Rgb {
    int r, g, b;
};
Rgb rgb(const Image& img, int x, int y) {
    uint32_t v = img.get(x, y);
    return {int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff)};
}
int luma(const Image& img, int x, int y) {
    Rgb c = rgb(img, x, y);
    return c.r + c.g + c.b;
}

class CrtGl : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!gl().renderer) GTEST_SKIP() << "no GL context: " << gl().error;
        crt = tree.root()->add<CrtShader>();
        switches(false, false, false, false);
    }
    void switches(bool curvature, bool scanlines, bool distortion, bool aberration) {
        crt->set_curvature(curvature);
        crt->set_scanlines(scanlines);
        crt->set_distortion(distortion);
        crt->set_aberration(aberration);
    }
    // A grey picture filling the native view, with an optional white stripe.
    void grey_scene(bool stripe = false) {
        tree.root()->add<ColorRect>("grey", Vec2{448, 256}, Color{0.5f, 0.5f, 0.5f, 1.0f});
        if (stripe)
            tree.root()->add<ColorRect>("stripe", Vec2{40, 256}, Color{1, 1, 1, 1})->position = {
                200, 0};
    }
    Image shot(double time = 0.0) {
        ViewCamera camera;
        camera.position = {224, 128};
        camera.zoom = {3, 3};
        GlRenderer& r = *gl().renderer;
        r.set_window_size(WINDOW);
        r.set_view_rect({0, 0, WINDOW.x, WINDOW.y});
        r.draw_view(tree.root(), camera, tree.service<TextureRegistry>());
        r.present(crt->material().get(), time);
        auto img = r.capture();
        EXPECT_TRUE(img) << img.error();
        return img ? std::move(img.value()) : Image();
    }

    SceneTree tree;
    CrtShader* crt = nullptr;
};

TEST_F(CrtGl, TheProgramBuildsForTheDesktopAndThePhone) {
    grey_scene();
    sb::log::Capture capture;
    switches(true, true, true, true);
    Image img = shot();
    EXPECT_FALSE(capture.contains("post-effect")) << "the desktop program was refused";
    EXPECT_GT(luma(img, 672, 384), 0);

    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
        GTEST_SKIP() << "no ES 3.00 shaders here";
    std::string es = crt_fragment_source_es();
    const char* src = es.c_str();
    GLuint s = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    EXPECT_TRUE(ok) << log;
}

TEST_F(CrtGl, CurvatureBendsTheViewsBoxAndDarkensItsCorners) {
    grey_scene();
    Image flat = shot();
    // All off: the picture unchanged but for the gain of 0.95 that stands in for the scanlines.
    EXPECT_NEAR(rgb(flat, 0, 0).g, int(128 * 0.95f), 2);
    EXPECT_NEAR(rgb(flat, 672, 384).g, int(128 * 0.95f), 2);

    switches(true, false, false, false);
    Image bent = shot();
    EXPECT_EQ(luma(bent, 0, 0), 0);  // the corners fall away
    EXPECT_EQ(luma(bent, WINDOW.x - 1, WINDOW.y - 1), 0);
    EXPECT_GT(luma(bent, 672, 1), 0);  // the middle of an edge stays
    EXPECT_GT(luma(bent, 1, 384), 0);
    EXPECT_NEAR(rgb(bent, 672, 384).g, int(128 * 0.95f), 2);  // the middle is untouched
    EXPECT_LT(luma(bent, 100, 384), luma(bent, 672, 384));    // the vignette darkens outwards
    // Symmetric about the middle of the box.
    EXPECT_NEAR(luma(bent, 40, 40), luma(bent, WINDOW.x - 41, WINDOW.y - 41), 3);
}

TEST_F(CrtGl, CurvatureKeepsEveryCornerOfThePictureOnScreen) {
    // A native pixel of its own colour in each corner of the picture, on black: bent, each one is
    // still shown somewhere (the box's corners fall away, not the picture's).
    struct Corner {
        const char* where;
        Vec2 at;
        Color color;
    };
    const Corner corners[] = {
        {"top left", {0, 0}, {1, 0, 0, 1}},
        {"top right", {447, 0}, {0, 1, 0, 1}},
        {"bottom left", {0, 255}, {0, 0, 1, 1}},
        {"bottom right", {447, 255}, {1, 1, 0, 1}},
    };
    tree.root()->add<ColorRect>("black", Vec2{448, 256}, Color{0, 0, 0, 1});
    for (const Corner& c : corners)
        tree.root()->add<ColorRect>(c.where, Vec2{1, 1}, c.color)->position = c.at;
    switches(true, false, false, false);
    // Without the vignette, which darkens the very corners on purpose.
    crt->material()->set_shader_parameter("vignette_intensity", 0.0f);
    Image img = shot();
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.where);
        int seen = 0;
        for (int y = 0; y < WINDOW.y; ++y)
            for (int x = 0; x < WINDOW.x; ++x) {
                Rgb p = rgb(img, x, y);
                bool r = p.r > 60, g = p.g > 60, b = p.b > 60;
                if (r == (c.color.r > 0) && g == (c.color.g > 0) && b == (c.color.b > 0)) ++seen;
            }
        EXPECT_GT(seen, 0);
    }
}

TEST_F(CrtGl, ScanlinesFallOncePerNativeRowAndAllLookTheSame) {
    grey_scene();
    switches(false, true, false, false);
    Image img = shot();
    std::vector<int> column(WINDOW.y);
    for (int y = 0; y < WINDOW.y; ++y) column[y] = luma(img, 672, y);
    int darkest = *std::min_element(column.begin(), column.end());
    int brightest = *std::max_element(column.begin(), column.end());
    EXPECT_LT(darkest, brightest * 85 / 100);
    int lines = 0;
    for (int y = 0; y + 3 < WINDOW.y; ++y) {
        EXPECT_NEAR(column[y], column[y + 3], 1) << "row " << y;  // every line alike
        if (column[y] == darkest && (y == 0 || column[y - 1] != darkest)) ++lines;
    }
    EXPECT_NEAR(lines, 256, 1);
}

TEST_F(CrtGl, AberrationPartsRedFromBlueAtEdges) {
    grey_scene(true);
    auto fringe_pixels = [&](const Image& img) {
        int n = 0;
        for (int x = 560; x < 800; ++x) {
            Rgb c = rgb(img, x, 384);
            if (std::abs(c.r - c.b) > 20) ++n;
        }
        return n;
    };
    EXPECT_EQ(fringe_pixels(shot()), 0);
    switches(false, false, false, true);
    EXPECT_GT(fringe_pixels(shot()), 0);
}

TEST_F(CrtGl, DistortionAddsGrainThatChangesOverTime) {
    grey_scene();
    auto spread = [](const Image& img) {
        int lo = 1000, hi = 0;
        for (int x = 600; x < 700; ++x) {
            int l = luma(img, x, 300);
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        return hi - lo;
    };
    EXPECT_EQ(spread(shot()), 0);
    switches(false, false, true, false);
    Image a = shot(0.0), b = shot(0.5);
    EXPECT_GT(spread(a), 10);
    EXPECT_NE(a.pixels, b.pixels);
}

// The video menu's four rows: each toggle changes the picture at once, and toggled back it is
// the picture it was.
TEST_F(CrtGl, EachSwitchOfTheVideoMenuChangesThePictureAtOnce) {
    grey_scene(true);
    switches(true, true, true, true);
    auto* menu = tree.root()->add<VideoMenu>();
    menu->crt_shader = crt;
    menu->visible = false;  // the picture behind it is what is looked at
    const Image all_on = shot(1.0);
    const char* rows[] = {"curvature", "scanlines", "distortion", "aberration"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i]);
        menu->increase("marker2d2", 3 + i);
        const Image off = shot(1.0);
        int differing = 0;
        for (int y = 0; y < WINDOW.y; y += 7)
            for (int x = 0; x < WINDOW.x; x += 7) differing += off.get(x, y) != all_on.get(x, y);
        EXPECT_GT(differing, 10);  // aberration shows only along the stripe's edges
        menu->decrease("marker2d2", 3 + i);
        const Image again = shot(1.0);
        int still = 0;
        for (int y = 0; y < WINDOW.y; y += 7)
            for (int x = 0; x < WINDOW.x; x += 7) still += again.get(x, y) != all_on.get(x, y);
        EXPECT_EQ(still, 0);
    }
}

TEST(ScreenPixelsGl, TilesAtAFractionalZoomMeetWithoutSeams) {
    if (!gl().renderer) GTEST_SKIP() << "no GL context: " << gl().error;
    SceneTree tree;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 28; ++col)
            tree.root()->add<ColorRect>("tile", Vec2{16, 16}, Color{1, 1, 1, 1})->position = {
                col * 16.0f, row * 16.0f};
    // 1080 / 256: every 16-pixel tile is 67.5 screen pixels.
    ViewCamera camera;
    camera.position = {224, 128};
    camera.zoom = {4.21875f, 4.21875f};
    GlRenderer& r = *gl().renderer;
    r.clear_color = {0, 0, 0, 1};
    r.set_window_size(WINDOW);
    r.set_view_rect({0, 0, WINDOW.x, WINDOW.y});
    r.draw_view(tree.root(), camera, tree.service<TextureRegistry>());
    auto view = r.capture_view();
    ASSERT_TRUE(view) << view.error();
    int holes = 0;
    for (int y = 0; y < view->height; ++y)
        for (int x = 0; x < view->width; ++x)
            if (view->get(x, y) != 0xffffffffu) ++holes;
    EXPECT_EQ(holes, 0);
}

}  // namespace
}  // namespace sb::game
