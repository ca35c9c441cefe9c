// The CRT effect as the player sees it: the game itself, drawn offscreen at 1920 by 1080, on the
// main menu and in a level. At rest no row of the picture may move sideways by more than about one
// native pixel (about 4.2 window pixels here), so text and spikes stay as sharp as with the effect
// off; the death flash must tear visibly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/image.hpp"

namespace sb {
namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
// Five window pixels: a little over one native pixel at this size (1080 / 256 = 4.2).
constexpr int MOST_AT_REST = 5;
// Shifts are looked for up to this far; the flash tears by about this much at its peak.
constexpr int SEARCH = 48;

int run_quietly(const std::string& command, std::string& output) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int channel(const Image& img, int x, int y, int c) {
    return static_cast<int>((img.get(x, y) >> (24 - 8 * c)) & 0xffu);
}

struct RowShifts {
    int largest = 0;  // window pixels
    int rows = 0;     // rows with enough detail to tell
};

// For each row and colour channel, the sideways shift that best lines `shown` up with `reference`
// (the highest correlation, which ignores the scanlines' and the grain's change of brightness).
RowShifts row_shifts(const Image& reference, const Image& shown) {
    RowShifts out;
    // The middle of the picture, wide enough for whole words and several tiles.
    const int x0 = WIDTH / 2 - 600, x1 = WIDTH / 2 + 600;
    const int n = x1 - x0;
    std::vector<double> a(WIDTH), b(WIDTH);
    for (int y = 2; y < HEIGHT - 2; ++y) {
        for (int c = 0; c < 3; ++c) {
            double mean_a = 0, var_a = 0;
            for (int x = 0; x < WIDTH; ++x) {
                a[x] = channel(reference, x, y, c);
                b[x] = channel(shown, x, y, c);
            }
            for (int x = x0; x < x1; ++x) mean_a += a[x];
            mean_a /= n;
            for (int x = x0; x < x1; ++x) var_a += (a[x] - mean_a) * (a[x] - mean_a);
            // A flat row says nothing about where it went.
            if (var_a / n < 100.0) continue;
            // A repeating pattern (brick, a run of spikes) matches itself a period away almost as
            // well: of the near-best shifts, the smallest is where the row went.
            double scores[2 * SEARCH + 1];
            for (int s = -SEARCH; s <= SEARCH; ++s) {
                double mean_b = 0, var_b = 0, cov = 0;
                for (int x = x0; x < x1; ++x) mean_b += b[x + s];
                mean_b /= n;
                for (int x = x0; x < x1; ++x) {
                    double db = b[x + s] - mean_b;
                    var_b += db * db;
                    cov += (a[x] - mean_a) * db;
                }
                scores[s + SEARCH] = var_b > 0 ? cov / std::sqrt(var_a * var_b) : -1.0;
            }
            double best_score = *std::max_element(std::begin(scores), std::end(scores));
            int best = SEARCH;
            for (int s = 0; s <= SEARCH; ++s) {
                if (scores[SEARCH + s] >= best_score - 0.02) {
                    best = s;
                    break;
                }
                if (scores[SEARCH - s] >= best_score - 0.02) {
                    best = -s;
                    break;
                }
            }
            if (best_score < 0.5) continue;  // too changed to match at all
            ++out.rows;
            out.largest = std::max(out.largest, std::abs(best));
        }
    }
    return out;
}

struct Switches {
    bool curvature, scanlines, distortion, aberration;
};
// The curvature alone bends rows but shears none: the picture the others are held against.
constexpr Switches BENT{true, false, false, false};
constexpr Switches REST{true, true, true, true};

class CrtRowsOffscreen : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sb_crt_rows_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The left heir of "simple_spikes" walks right into the first patch of spikes and dies
        // at about frame 18; 0.2 s later the level reloads and the flash rises for 12 frames and
        // falls for 12.
        std::ofstream replay(dir / "into_spikes.replay");
        replay << "staffbound replay 1\nlevel 12\n-\n-\n";
        for (int i = 0; i < 60; ++i) replay << "right_l\n";
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // A picture of the game after `frames` frames, started with `args`. A replay that does not
    // win ends with exit code 1, which is no fault here.
    Image shot(const std::string& name, const std::string& args, int frames, Switches s) {
        fs::path user = dir / ("user_" + name);
        fs::create_directories(user);
        auto b = [](bool v) { return v ? "true" : "false"; };
        std::ofstream(user / "settings")
            << "{\"data\":{\"language\":\"en\",\"video\":{\"fullscreen\":false,"
            << "\"window_resolution\":[" << WIDTH << "," << HEIGHT << "],\"pixel_perfect\":false,"
            << "\"shader_curvature\":" << b(s.curvature)
            << ",\"shader_scanlines\":" << b(s.scanlines)
            << ",\"shader_distortion\":" << b(s.distortion)
            << ",\"shader_aberration\":" << b(s.aberration) << "}}}";
        fs::path png = dir / (name + ".png");
        std::string out;
        int code = run_quietly("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null STAFFBOUND_DATA=" +
                                   std::string(STAFFBOUND_SOURCE_DIR) + " " + SB_BINARY_PATH + " " +
                                   args + " --frames " + std::to_string(frames) +
                                   " --window 1920x1080 --data-dir " + user.string() +
                                   " --screenshot " + png.string(),
                               out);
        EXPECT_TRUE(code == 0 || code == 1) << out;
        auto img = Image::load(png);
        EXPECT_TRUE(img) << (img ? "" : img.error()) << out;
        if (!img || img->width != WIDTH || img->height != HEIGHT) return Image();
        return std::move(*img);
    }

    fs::path dir;
};

TEST_F(CrtRowsOffscreen, AtRestNoRowMovesMoreThanANativePixelAndTheFlashTears) {
    struct Scene {
        const char* name;
        std::string args;
        int frames;
        bool flash;
    };
    // The main menu well after the splash; a level before the first input; the same level at
    // the flash's peak.
    const Scene scenes[] = {
        {"menu", "", 150, false},
        {"level", "--level 12", 40, false},
        {"flash", "--replay " + (dir / "into_spikes.replay").string(), 42, true},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        std::string n = scene.name;
        Image bent = shot(n + "_bent", scene.args, scene.frames, BENT);
        Image rest = shot(n + "_rest", scene.args, scene.frames, REST);
        if (bent.empty() || rest.empty()) continue;
        RowShifts shifts = row_shifts(bent, rest);
        std::printf("%s: largest row shift %d px (%d rows)\n", scene.name, shifts.largest,
                    shifts.rows);
        EXPECT_GT(shifts.rows, 300);
        if (scene.flash)
            EXPECT_GT(shifts.largest, 2 * MOST_AT_REST);
        else
            EXPECT_LE(shifts.largest, MOST_AT_REST);
    }
}

}  // namespace
}  // namespace sb
