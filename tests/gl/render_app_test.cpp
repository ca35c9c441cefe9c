// The real binary: its "no display" line, headless runs, and under Xvfb a screenshot that matches
// the test card drawn here through the offscreen driver.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/test_card.hpp"
#include "tests/gl/render_gl_support.hpp"
#include "tests/scratch_folder.hpp"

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
    sb::testing::ScratchFolder scratch("sb_app_headless");
    const fs::path never = scratch / "never.png";
    Outcome shot =
        run(NO_DISPLAY + BINARY + " --headless --frames 5 --screenshot " + never.string());
    EXPECT_NE(shot.code, 0);
    EXPECT_NE(shot.output.find("screenshot:"), std::string::npos) << shot.output;
    EXPECT_FALSE(fs::exists(never));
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
        Outcome r = run("env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1920x1080x24' " + BINARY +
                        " " + args + " --screenshot " + out.string());
        if (r.code != 0)
            return Result<Image>::fail("exit " + std::to_string(r.code) + ": " + r.output);
        return Image::load(out);
    }
    fs::path dir_;
};

// A machine without a sound card (here: OpenAL on ALSA with no configuration to find one). The
// sound libraries say nothing of their own; the game says once that it runs silent. Asked to,
// for debugging sound, the libraries speak again.
TEST_F(AppUnderXvfb, StartingWithoutASoundCardPrintsOneLineAboutIt) {
    const std::string no_card = "env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u ALSOFT_LOGLEVEL " +
                                std::string("-u STAFFBOUND_SOUND_LOG ALSOFT_DRIVERS=alsa ") +
                                "ALSA_CONFIG_PATH=" + (dir_ / "no_such.conf").string() + " ";
    const std::string game = "xvfb-run -a -s '-screen 0 640x480x24' " + BINARY +
                             " --window 448x256 --frames 5 --data-dir " + (dir_ / "data").string();
    auto sound_lines = [](const std::string& output) {
        std::vector<std::string> found;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            std::string lower = line;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            for (const char* word : {"audio", "sound", "alsa", "al lib", "openal", "pcm"})
                if (lower.find(word) != std::string::npos) {
                    found.push_back(line);
                    break;
                }
        }
        return found;
    };
    Outcome quiet = run(no_card + game);
    ASSERT_EQ(quiet.code, 0) << quiet.output;
    EXPECT_EQ(sound_lines(quiet.output),
              std::vector<std::string>{"audio: no sound device found, the game runs silent"})
        << quiet.output;

    Outcome debugging = run(no_card + "STAFFBOUND_SOUND_LOG=1 " + game);
    ASSERT_EQ(debugging.code, 0) << debugging.output;
    EXPECT_GT(sound_lines(debugging.output).size(), 1u) << debugging.output;
}

TEST_F(AppUnderXvfb, TheScreenshotIsTheTestCard) {
    constexpr int FRAMES = 10;
    auto shot =
        screenshot("--test-card --window 448x256 --frames " + std::to_string(FRAMES), "native.png");
    ASSERT_TRUE(shot) << shot.error();
    ASSERT_EQ(shot->width, 448);
    ASSERT_EQ(shot->height, 256);
    if (!gltest::gl().renderer)
        GTEST_SKIP() << "no offscreen GL to compare with: " << gltest::gl().error;

    // The same scene after the same number of fixed frames, drawn here.
    SceneTree tree;
    build_test_card(tree.root(), tree.service<TextureRegistry>());
    for (int i = 0; i < FRAMES; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    ViewCamera camera;
    camera.position = {224, 128};
    Image want = gltest::render(tree, camera, {448, 256}, {0, 0, 448, 256});
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 448; ++x)
            if (shot->get(x, y) != want.get(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(shot->get(5, 5), test_card::BACKGROUND);
    EXPECT_EQ(shot->get(test_card::BAR_X0 + 8, test_card::BAR_Y + 8), test_card::BARS[0]);
}

TEST_F(AppUnderXvfb, TheGameStartsAtTheMainMenu) {
    const fs::path data = dir_ / "data";
    // After the splash's 1.75 s.
    auto shot = screenshot("--window 448x256 --frames 130 --data-dir " + data.string(), "menu.png");
    ASSERT_TRUE(shot) << shot.error();
    ASSERT_EQ(shot->width, 448);
    ASSERT_EQ(shot->height, 256);
    // The golden title shows near the top, through the screen effect.
    int gold = 0;
    for (int y = 40; y < 90; ++y)
        for (int x = 120; x < 330; ++x) {
            uint32_t p = shot->get(x, y);
            int r = p >> 24, g = (p >> 16) & 0xff, b = (p >> 8) & 0xff;
            if (r > 170 && g > 120 && b < 130) ++gold;
        }
    EXPECT_GT(gold, 100);
}

TEST_F(AppUnderXvfb, TheDefaultWindowIsTheLargestWholeScaleThatFits) {
    // The test card: the game itself comes up as its saved video settings say (full screen at
    // first start).
    auto big = screenshot("--test-card --frames 2", "default.png");
    ASSERT_TRUE(big) << big.error();
    // A 1920 x 1080 screen less room for panels fits three times 448 x 256.
    ASSERT_EQ(big->width, 1344);
    ASSERT_EQ(big->height, 768);
    auto small = screenshot("--test-card --window 448x256 --frames 2", "small.png");
    ASSERT_TRUE(small) << small.error();
    int wrong = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1344; ++x)
            if (big->get(x, y) != small->get(x / 3, y / 3)) ++wrong;
    EXPECT_LT(wrong, 200) << "the picture is not scaled by whole pixels";
}

}  // namespace
}  // namespace sb
