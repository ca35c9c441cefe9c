// The game under Xvfb showing a room at the window shapes that matter, with the CRT effect on and
// off: the bars around a pillarboxed, letterboxed and pixel-perfect view, the curvature following
// the view's box, and a picture that stays about as bright as without the effect.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"

namespace sb {
namespace {

namespace fs = std::filesystem;

int run(const std::string& command, std::string& output) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool black(const Image& img, int x, int y) {
    return (img.get(x, y) & 0xffffff00u) == 0;
}

double mean_luma(const Image& img, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint32_t v = img.get(x, y);
            sum += (v >> 24) + ((v >> 16) & 0xff) + ((v >> 8) & 0xff);
        }
    return sum / (w * h);
}

class ScreenUnderXvfb : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string out;
        if (run("command -v xvfb-run", out) != 0) GTEST_SKIP() << "xvfb-run is not installed";
        dir = fs::temp_directory_path() / ("sb_screen_xvfb_" + std::to_string(::getpid()));
        // The game's own art, and the room fixture as level 1.
        fs::create_directories(dir / "data/scenes/levels");
        fs::create_directory_symlink(fs::path(STAFFBOUND_SOURCE_DIR) / "assets",
                                     dir / "data/assets");
        fs::create_symlink(fs::path(STAFFBOUND_SOURCE_DIR) / "scenes/levels/tileset.tsx",
                           dir / "data/scenes/levels/tileset.tsx");
        fs::copy_file(fs::path(SB_FIXTURES_DIR) / "screen/screen_room.tmx",
                      dir / "data/scenes/levels/basic_zigzags.tmx");
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // The room in a window of `size`, with the saved choices of pixel-perfect and the effect.
    Image shot(Vec2i size, bool pixel_perfect, bool effect) {
        std::string name = std::to_string(size.x) + "x" + std::to_string(size.y) +
                           (pixel_perfect ? "_pp" : "") + (effect ? "_crt" : "");
        fs::path user = dir / ("user_" + name);
        fs::create_directories(user);
        std::string on = effect ? "true" : "false";
        std::ofstream(user / "settings")
            << "{\"data\":{\"language\":\"en\",\"video\":{\"fullscreen\":false,\"window_"
               "resolution\":["
            << size.x << "," << size.y
            << "],\"pixel_perfect\":" << (pixel_perfect ? "true" : "false")
            << ",\"shader_curvature\":" << on << ",\"shader_scanlines\":" << on
            << ",\"shader_distortion\":" << on << ",\"shader_aberration\":" << on << "}}}";
        fs::path png = dir / (name + ".png");
        std::string out;
        std::string size_arg = std::to_string(size.x) + "x" + std::to_string(size.y);
        int code = run("env -u SDL_VIDEODRIVER STAFFBOUND_DATA=" + (dir / "data").string() +
                           " xvfb-run -a -s '-screen 0 2560x1440x24' " + SB_BINARY_PATH +
                           " --level 1 --frames 10" + " --window " + size_arg + " --data-dir " +
                           user.string() + " --screenshot " + png.string(),
                       out);
        EXPECT_EQ(code, 0) << out;
        auto img = Image::load(png);
        EXPECT_TRUE(img) << (img ? "" : img.error()) << out;
        if (!img) return Image();
        EXPECT_EQ(img->width, size.x);
        EXPECT_EQ(img->height, size.y);
        return std::move(*img);
    }

    fs::path dir;
};

TEST_F(ScreenUnderXvfb, BarsSitAroundTheViewAndTheCurvatureFollowsItsBox) {
    struct Case {
        const char* what;
        Vec2i window;
        bool pixel_perfect;
        ViewRect view;
    };
    const Case cases[] = {
        {"pillarbox", {2560, 1080}, false, {200, 0, 2160, 1080}},
        {"letterbox", {1000, 800}, false, {0, 15, 1000, 769}},
        {"pixel-perfect", {1920, 1080}, true, {64, 28, 1792, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ViewRect& v = c.view;
        for (bool effect : {false, true}) {
            SCOPED_TRACE(effect ? "effect on" : "effect off");
            Image img = shot(c.window, c.pixel_perfect, effect);
            if (img.empty()) continue;
            // Just outside the view: the bars, black, on the sides that have them.
            if (v.x > 0) {
                EXPECT_TRUE(black(img, v.x - 1, c.window.y / 2));
                EXPECT_TRUE(black(img, v.x + v.width, c.window.y / 2));
            }
            if (v.y > 0) {
                EXPECT_TRUE(black(img, c.window.x / 2, v.y - 1));
                EXPECT_TRUE(black(img, c.window.x / 2, v.y + v.height));
            }
            // The box's corners: the room's walls without the effect, bent away with it.
            EXPECT_EQ(black(img, v.x + 1, v.y + 1), effect);
            EXPECT_EQ(black(img, v.x + v.width - 2, v.y + v.height - 2), effect);
            // The middle of each edge of the box stays in the picture.
            EXPECT_FALSE(black(img, v.x + v.width / 2, v.y + 2));
            EXPECT_FALSE(black(img, v.x + 2, v.y + v.height / 2));
        }
    }
}

TEST_F(ScreenUnderXvfb, TheEffectKeepsThePictureAboutAsBright) {
    Image off = shot({1920, 1080}, false, false);
    Image on = shot({1920, 1080}, false, true);
    if (off.empty() || on.empty()) return;
    double a = mean_luma(off, 560, 240, 800, 600), b = mean_luma(on, 560, 240, 800, 600);
    EXPECT_GT(b, a * 0.75);
    EXPECT_LT(b, a * 1.35);
}

}  // namespace
}  // namespace sb
