// The world drawn at its own picture size and scaled up once by the final pass shows the same
// picture as the world drawn at the window's size: pixel for pixel at a whole zoom (pixel-perfect
// mode), and with edges moved by at most a window pixel at a zoom that is not whole.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/scene_tree.hpp"
#include "engine/render/crt_program.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/level_map.hpp"
#include "game/level/level_scenes.hpp"
#include "game/state/global.hpp"
#include "render_gl_support.hpp"

namespace sb {
namespace {

namespace fs = std::filesystem;

struct LevelShot {
    SceneTree tree;
    explicit LevelShot(const std::string& level) {
        const fs::path data = STAFFBOUND_SOURCE_DIR;
        game::Global::get().set_data_dir(data);
        game::register_level_scenes();
        tree.service<TextureRegistry>().set_base_dir(data);
        auto map = game::read_level_map(data / "scenes/levels" / (level + ".tmx"), data);
        EXPECT_TRUE(map) << map.error();
        if (!map) return;
        tree.root()->add_child(game::build_level_scene(map.value()));
        for (int i = 0; i < 30; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    }
};

Image draw_level(SceneTree& tree, float zoom, Vec2i window, ViewRect view, bool native,
                 const PostEffect* effect = nullptr) {
    gltest::gl().renderer->set_native_drawing(native);
    ViewCamera camera;
    camera.position = {224.0f, 128.0f};
    camera.zoom = {zoom, zoom};
    Image img = gltest::render(tree, camera, window, view, effect);
    gltest::gl().renderer->set_native_drawing(true);
    return img;
}

// Pixels whose colour differs between the two pictures.
int differing(const Image& a, const Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
        if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
            a.pixels[i + 2] != b.pixels[i + 2])
            ++n;
    return n;
}

class NativePicture : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!gltest::gl().renderer) GTEST_SKIP() << gltest::gl().error;
    }
};

TEST_P(NativePicture, AtAWholeZoomItIsTheWindowSizedPictureExactly) {
    LevelShot level(GetParam());
    // Pixel-perfect at 3: the native picture fills the 1344 by 768 window.
    const ViewRect view{0, 0, 1344, 768};
    Image window_sized = draw_level(level.tree, 3.0f, {1344, 768}, view, false);
    Image native = draw_level(level.tree, 3.0f, {1344, 768}, view, true);
    ASSERT_EQ(window_sized.width, native.width);
    EXPECT_EQ(differing(window_sized, native), 0);
    // And at 2, centred with bars, as pixel-perfect mode places it.
    const ViewRect small{224, 128, 896, 512};
    EXPECT_EQ(differing(draw_level(level.tree, 2.0f, {1344, 768}, small, false),
                        draw_level(level.tree, 2.0f, {1344, 768}, small, true)),
              0);
}

TEST_P(NativePicture, AtAZoomThatIsNotWholeOnlyEdgesMove) {
    LevelShot level(GetParam());
    // 1300 by 740: zoom 740 / 256 = 2.89, the view shows 449.7 by 256 world pixels.
    const float zoom = 740.0f / 256.0f;
    const ViewRect view{0, 0, 1300, 740};
    Image a = draw_level(level.tree, zoom, {1300, 740}, view, false);
    Image b = draw_level(level.tree, zoom, {1300, 740}, view, true);
    // A differing pixel has a neighbour, left, right, above or below, of the colour it has in the
    // other picture: the same picture with some edges a window pixel away. Only a quad at a
    // fraction of a world pixel (a character mid-fall) may move further, by up to a world pixel,
    // as it now lands on the picture's pixels: a few hundred window pixels at most.
    int moved_further = 0;
    for (int y = 1; y + 1 < a.height; ++y)
        for (int x = 1; x + 1 < a.width; ++x) {
            if (a.get(x, y) == b.get(x, y)) continue;
            const uint32_t want = b.get(x, y);
            if (a.get(x - 1, y) != want && a.get(x + 1, y) != want && a.get(x, y - 1) != want &&
                a.get(x, y + 1) != want)
                ++moved_further;
        }
    EXPECT_LT(moved_further, a.width * a.height / 1000);
}

TEST_P(NativePicture, TheCrtEffectSeesTheSamePicture) {
    LevelShot level(GetParam());
    PostEffect crt = make_crt_effect();
    const ViewRect view{0, 0, 1344, 768};
    Image a = draw_level(level.tree, 3.0f, {1344, 768}, view, false, &crt);
    Image b = draw_level(level.tree, 3.0f, {1344, 768}, view, true, &crt);
    // The effect samples between pixels (curvature, aberration): from a window-sized picture or
    // the native one scaled by nearest filtering, it reads the same colours but for rounding at
    // the edges it bends.
    EXPECT_LT(differing(a, b), a.width * a.height / 50);
}

INSTANTIATE_TEST_SUITE_P(Levels, NativePicture,
                         ::testing::Values("basic_zigzags", "advanced_spikes", "bars_bridge"));

}  // namespace
}  // namespace sb
