// The real binary: its "no display" line, headless runs, and under Xvfb a screenshot that matches
// the main menu drawn here through the offscreen driver.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/display.hpp"
#include "game/flow/command_line.hpp"
#include "game/flow/global.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/steam_manager.hpp"
#include "game/persistence/save_load.hpp"
#include "tests/gl/render_gl_support.hpp"

namespace sb {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string output;
};

Outcome run(const std::string& command) {
    Outcome r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const std::string BINARY = SB_BINARY_PATH;
// Unset every variable that would let the game find a display by itself.
const std::string NO_DISPLAY = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";

TEST(AppBinary, WithoutADisplayItSaysSoAndFails) {
    Outcome r = run(NO_DISPLAY + BINARY + " --frames 1");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.output, "no display: run with --headless or under xvfb-run\n");
}

TEST(AppBinary, HeadlessRunsNeedNoDisplayButHaveNoPicture) {
    Outcome ok = run(NO_DISPLAY + BINARY + " --headless --frames 5");
    EXPECT_EQ(ok.code, 0) << ok.output;
    Outcome shot = run(NO_DISPLAY + BINARY + " --headless --frames 5 --screenshot /tmp/sb_never.png");
    EXPECT_NE(shot.code, 0);
    EXPECT_NE(shot.output.find("screenshot:"), std::string::npos) << shot.output;
    EXPECT_FALSE(fs::exists("/tmp/sb_never.png"));
}

class AppUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (run("command -v xvfb-run").code != 0) GTEST_SKIP() << "xvfb-run is not installed";
        dir_ = fs::temp_directory_path() / ("sb_app_xvfb_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    Result<Image> screenshot(const std::string& args, const std::string& name) {
        fs::path out = dir_ / name;
        // No SDL_VIDEODRIVER: under Xvfb the game must pick X11 by itself.
        Outcome r = run("env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1920x1080x24' " + BINARY + " " + args +
                    " --screenshot " + out.string());
        if (r.code != 0) return Result<Image>::fail("exit " + std::to_string(r.code) + ": " + r.output);
        return Image::load(out);
    }
    fs::path dir_;
};

TEST_F(AppUnderXvfb, TheScreenshotIsTheMainMenu) {
    constexpr int FRAMES = 10;
    const fs::path data = dir_ / "data";
    auto shot = screenshot("--window 448x256 --frames " + std::to_string(FRAMES) + " --data-dir " + data.string(),
                           "native.png");
    ASSERT_TRUE(shot) << shot.error();
    ASSERT_EQ(shot->width, 448);
    ASSERT_EQ(shot->height, 256);
    // The title screen's background, behind everything.
    EXPECT_EQ(shot->get(5, 5), 0x1b1a2bffu);
    if (!gltest::gl().renderer) GTEST_SKIP() << "no offscreen GL to compare with: " << gltest::gl().error;

    // The same scene after the same number of fixed frames, drawn here.
    SceneTree tree;
    tree.service<TextureRegistry>().set_base_dir(game::Global::get().resources().data_dir());
    game::SaveLoadConfig config = game::SaveLoadConfig::from_platform((dir_ / "data_here").string(), {});
    config.executable_dir = dir_ / "exe_here";
    fs::create_directories(config.executable_dir);
    game::MainScene* main = game::build_main_scene(tree, config);
    ASSERT_TRUE(game::start_from_command_line(*main, game::CommandLine{}));
    for (int i = 0; i < FRAMES; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    ViewCamera camera;
    camera.position = {224, 128};
    Image want = gltest::render(tree, camera, {448, 256}, {0, 0, 448, 256});
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 448; ++x)
            if (shot->get(x, y) != want.get(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(AppUnderXvfb, TheDefaultWindowIsTheLargestWholeScaleThatFits) {
    const std::string data = " --data-dir " + (dir_ / "data").string();
    auto big = screenshot("--frames 2" + data, "default.png");
    ASSERT_TRUE(big) << big.error();
    // A 1920 x 1080 screen less room for panels fits three times 448 x 256.
    ASSERT_EQ(big->width, 1344);
    ASSERT_EQ(big->height, 768);
    auto small = screenshot("--window 448x256 --frames 2" + data, "small.png");
    ASSERT_TRUE(small) << small.error();
    int wrong = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1344; ++x)
            if (big->get(x, y) != small->get(x / 3, y / 3)) ++wrong;
    EXPECT_LT(wrong, 200) << "the picture is not scaled by whole pixels";
}

}  // namespace
}  // namespace sb
