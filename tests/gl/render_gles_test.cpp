// The phone build's path: an OpenGL ES 3.0 context next to the desktop core one, both drawing the
// same scenes through the same renderer, compared pixel for pixel.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <regex>

#include "engine/core/log.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/crt_program.hpp"
#include "engine/render/test_card.hpp"
#include "tests/gl/render_gl_support.hpp"

namespace sb {
namespace {

struct Context {
    Window* window = nullptr;
    GlRenderer* renderer = nullptr;
};

// The ES window is as large as the core one, so any test picture fits in both.
gltest::Gl& es() {
    static gltest::Gl g = gltest::make_gl(GlApi::Es30);
    return g;
}

struct Shot {
    Vec2i window_size{448, 256};
    ViewRect view{0, 0, 448, 256};
    ViewCamera camera;
};

Image render_in(Context c, SceneTree& tree, const Shot& shot, const PostEffect* effect = nullptr) {
    c.window->make_current();
    c.renderer->set_window_size(shot.window_size);
    c.renderer->set_view_rect(shot.view);
    c.renderer->draw_view(tree.root(), shot.camera, tree.service<TextureRegistry>());
    c.renderer->present(effect, 0.0);
    auto img = c.renderer->capture();
    EXPECT_TRUE(img) << img.error();
    return img ? std::move(img.value()) : Image();
}

int differing_pixels(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.get(x, y) != b.get(x, y)) ++n;
    return n;
}

class RenderGles : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!gltest::gl().renderer) GTEST_SKIP() << "no core context: " << gltest::gl().error;
        // A machine without ES contexts skips; an ES context the renderer cannot use is a fault.
        if (!es().window) GTEST_SKIP() << "no ES context: " << es().error;
        ASSERT_TRUE(es().renderer) << es().error;
        core = {gltest::gl().window.get(), gltest::gl().renderer.get()};
        phone = {es().window.get(), es().renderer.get()};
    }
    // Later tests in this process draw with the shared core window and expect its context.
    void TearDown() override {
        if (core.window) core.window->make_current();
    }
    Context core, phone;
};

TEST_F(RenderGles, EachWindowGetsTheContextItAskedForEvenAfterTheOther) {
    phone.window->make_current();
    EXPECT_EQ(phone.window->gl_api(), GlApi::Es30);
    EXPECT_FALSE(epoxy_is_desktop_gl()) << GlRenderer::describe_context();
    EXPECT_GE(epoxy_gl_version(), 30);
    EXPECT_EQ(phone.renderer->dialect(), ShaderDialect::Glsl300Es);
    EXPECT_EQ(core.renderer->dialect(), ShaderDialect::Glsl330Core);

    // SDL keeps context attributes between windows: a core window made after an ES one must not
    // inherit the ES request.
    WindowConfig config;
    config.hidden = true;
    config.vsync = false;
    auto later = Window::create(config);
    ASSERT_TRUE(later) << later.error();
    EXPECT_EQ((*later)->gl_api(), GlApi::Core33);
    EXPECT_TRUE(epoxy_is_desktop_gl()) << GlRenderer::describe_context();
    EXPECT_GE(epoxy_gl_version(), 33);
}

TEST_F(RenderGles, TheTestCardIsTheSamePictureOnBothContexts) {
    SceneTree tree;
    build_test_card(tree.root(), tree.service<TextureRegistry>());
    Shot native;
    native.camera.position = {224, 128};
    // Zoomed three times inside bars: the camera, nearest filtering and the window rectangle.
    Shot zoomed = native;
    zoomed.window_size = {1344, 768};
    zoomed.view = {96, 64, 1152, 640};
    zoomed.camera.zoom = {3.0f, 3.0f};
    struct Case {
        const char* what;
        Shot shot;
    };
    for (const Case& c : {Case{"native", native}, Case{"zoomed", zoomed}}) {
        SCOPED_TRACE(c.what);
        Image want = render_in(core, tree, c.shot);
        Image got = render_in(phone, tree, c.shot);
        ASSERT_EQ(got.width, c.shot.window_size.x);
        EXPECT_EQ(differing_pixels(want, got), 0);
        EXPECT_EQ(got.get(5, 5), c.shot.view.x > 0 ? 0x000000ffu : test_card::BACKGROUND);

        // The view framebuffer reads back the same way.
        phone.window->make_current();
        auto view = phone.renderer->capture_view();
        ASSERT_TRUE(view) << view.error();
        core.window->make_current();
        auto core_view = core.renderer->capture_view();
        ASSERT_TRUE(core_view) << core_view.error();
        EXPECT_EQ(differing_pixels(*core_view, *view), 0);
    }
}

TEST_F(RenderGles, OnePostEffectSourceBuildsForBothWithItsNamedParameters) {
    SceneTree tree;
    tree.root()->add<ColorRect>("R", Vec2{448, 256}, Color::rgba8(200, 100, 50));
    // Every parameter type, and integer arithmetic (ES gives ints no precision by default in
    // fragment programs unless the header does).
    PostEffect fx("probe", R"(
uniform float gain;
uniform bool show_uv;
uniform vec2 corner;
uniform vec4 tint;
uniform int stripes;
void main() {
    if (show_uv) { frag_color = vec4(uv, corner.x, 1.0); return; }
    vec3 c = picture(uv).rgb * gain * tint.rgb;
    if (stripes > 0 && (int(gl_FragCoord.x) / stripes) % 2 == 1) c *= 0.4;
    frag_color = vec4(c, 1.0);
}
)",
                  {{"gain", 1.0f},
                   {"show_uv", false},
                   {"corner", Vec2{0, 0}},
                   {"tint", Color{1, 1, 1, 1}},
                   {"stripes", 0}});
    Shot shot;
    shot.camera.centered = false;
    struct Step {
        const char* param;
        ShaderValue value;
    };
    const Step steps[] = {
        {"gain", 0.5f},    {"tint", Color{1.0f, 0.3f, 0.8f, 1.0f}}, {"stripes", 7},
        {"show_uv", true}, {"corner", Vec2{0.75f, 0.0f}},
    };
    log::Capture capture;
    Image first;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.param);
        ASSERT_TRUE(fx.set_shader_parameter(s.param, s.value));
        Image want = render_in(core, tree, shot, &fx);
        Image got = render_in(phone, tree, shot, &fx);
        if (first.empty()) first = got;
        // Values are kept off rounding edges (x.5 of a step), where two compilers may part.
        EXPECT_EQ(differing_pixels(want, got), 0);
    }
    EXPECT_FALSE(capture.contains("post-effect")) << capture.text();
    // The effect really ran on the phone's context (half gain), not the pass-through.
    EXPECT_NEAR(double(first.get(10, 10) >> 24), 100.0, 1.0);
}

// The game's largest effect, written once for both: the phone's renderer builds it from the same
// body and draws the same picture, but for rounding in its many real-number steps.
TEST_F(RenderGles, TheCrtEffectBuildsFromItsOneBodyAndLooksTheSame) {
    SceneTree tree;
    build_test_card(tree.root(), tree.service<TextureRegistry>());
    PostEffect crt = make_crt_effect();
    Shot shot;
    shot.camera.position = {224, 128};
    shot.camera.zoom = {3.0f, 3.0f};
    shot.window_size = {1344, 768};
    shot.view = {0, 0, 1344, 768};
    log::Capture capture;
    Image want = render_in(core, tree, shot, &crt);
    Image got = render_in(phone, tree, shot, &crt);
    EXPECT_FALSE(capture.contains("post-effect")) << capture.text();
    ASSERT_EQ(got.width, 1344);
    int far_off = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            uint32_t a = want.get(x, y), b = got.get(x, y);
            for (int shift = 8; shift < 32; shift += 8)
                if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 2) {
                    ++far_off;
                    break;
                }
        }
    EXPECT_LT(far_off, got.width * got.height / 1000) << far_off << " pixels differ by more than 2";
    // Not the pass-through: the curved corners are black.
    EXPECT_EQ(got.get(0, 0), 0x000000ffu);
}

// The first line number a Mesa-style compiler message gives ("0:3(12): error: ...").
int first_line(const std::string& log_text) {
    std::smatch m;
    if (!std::regex_search(log_text, m, std::regex(R"(\b0:(\d+)\()"))) return -1;
    return std::stoi(m[1]);
}

TEST_F(RenderGles, AnEffectTheEsCompilerRefusesNamesItsLineAndShowsThePictureUnchanged) {
    SceneTree tree;
    tree.root()->add<ColorRect>("R", Vec2{448, 256}, Color::rgba8(10, 20, 30));
    // Desktop GLSL converts the integer 2 to a real by itself; GLSL ES does not.
    PostEffect lax("lax", R"(
void main() {
    float k = 2;
    frag_color = vec4(picture(uv).rgb * k, 1.0);
}
)");
    Shot shot;
    shot.camera.centered = false;
    log::Capture capture;
    Image desktop = render_in(core, tree, shot, &lax);
    EXPECT_FALSE(capture.contains("post-effect lax:")) << capture.text();
    EXPECT_EQ(desktop.get(3, 3), 0x14283cffu);

    Image a = render_in(phone, tree, shot, &lax);
    Image b = render_in(phone, tree, shot, &lax);
    EXPECT_EQ(capture.count("post-effect lax:"), 1u) << capture.text();
    EXPECT_TRUE(capture.contains("does not compile"));
    EXPECT_EQ(b.get(3, 3), 0x0a141effu);
    EXPECT_EQ(differing_pixels(a, b), 0);
    // Lines count from the effect's own first line, as on the desktop, whatever header came first.
    int line = first_line(capture.text());
    if (line < 0) GTEST_SKIP() << "this compiler words its messages otherwise: " << capture.text();
    EXPECT_EQ(line, 3) << capture.text();
}

}  // namespace
}  // namespace sb
