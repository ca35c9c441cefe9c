// The game's music as the loopback device mixes it, frame by frame with the tree: the seams
// between pieces land on the exact sample, with no gap and no click, and pausing keeps the place.
// The pieces stream from their files; none is ever held decoded whole.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/presentation/music_controller.hpp"
#include "game/state/global.hpp"

namespace sb::game {
namespace {

// The music's own rate, so the mix is the files' samples added up, not resampled.
constexpr int RATE = 44100;
constexpr double LOOPBACK_FRAME = 1.0 / 60.0;

// Interleaved stereo floats of a file of the game's music (its first `limit` frames).
std::vector<float> decode(const std::string& name, int64_t limit = INT64_MAX) {
    auto path = Global::get().resources().data_dir() / "assets" / "music" / (name + ".ogg");
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    sf_count_t frames = std::min<sf_count_t>(info.frames, limit);
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    sf_readf_float(f, out.data(), frames);
    sf_close(f);
    return out;
}

// Adds `piece` into `mix` from frame `at`.
void add_at(std::vector<float>& mix, const std::vector<float>& piece, int64_t at) {
    for (size_t i = 0; i < piece.size() && static_cast<size_t>(at) * 2 + i < mix.size(); ++i)
        mix[static_cast<size_t>(at) * 2 + i] += piece[i];
}

float largest_step(const std::vector<float>& x, size_t from, size_t to) {
    float step = 0.0f;
    for (size_t i = std::max<size_t>(from, 2); i < std::min(to, x.size()); ++i)
        step = std::max(step, std::abs(x[i] - x[i - 2]));  // same channel, one frame apart
    return step;
}

class MusicLoopback : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = audio_server(tree).open_loopback(RATE);
        ASSERT_TRUE(opened) << opened.error();
        music = tree.root()->add_child_typed(build_music_controller());
    }
    // Runs the tree for `seconds`, mixing in step with it, and appends the mix.
    void play(double seconds, std::vector<float>& mix) {
        long frames = std::lround(seconds / LOOPBACK_FRAME);
        for (long i = 0; i < frames; ++i) {
            tree.iteration(LOOPBACK_FRAME);
            ++frame_;
            auto due = static_cast<int64_t>(std::llround(frame_ * LOOPBACK_FRAME * RATE));
            auto part = audio_server(tree).render(static_cast<int>(due - rendered_));
            rendered_ = due;
            mix.insert(mix.end(), part.begin(), part.end());
        }
    }

    SceneTree tree;
    MusicController* music = nullptr;
    long frame_ = 0;
    int64_t rendered_ = 0;
};

TEST_F(MusicLoopback, TheIntroBridgeAndLoopJoinOnTheExactSampleWithoutAClick) {
    music->play_levels_music(0);
    music->change_level_music(1);  // the tutorial is left while its intro plays
    std::vector<float> mix;
    const int64_t overlap = std::llround(MusicController::MUSIC_LOOP_FADE_DURATION * RATE);
    ASSERT_EQ(overlap, 100800);  // a bar at 105 is a whole number of samples
    auto intro = decode("loop_0_intro");
    auto bridge = decode("loop_0_bridge");
    auto loop_1 = decode("loop_1");
    ASSERT_FALSE(intro.empty() || bridge.empty() || loop_1.empty());
    const int64_t bridge_at = static_cast<int64_t>(intro.size() / 2) - overlap;
    const int64_t loop_at = bridge_at + static_cast<int64_t>(bridge.size() / 2) - overlap;
    play(static_cast<double>(loop_at) / RATE + 4.0, mix);

    std::vector<float> expected(mix.size());
    add_at(expected, intro, 0);
    add_at(expected, bridge, bridge_at);
    add_at(expected, loop_1, loop_at);
    float worst = 0.0f;
    size_t worst_at = 0;
    for (size_t i = 0; i < mix.size(); ++i) {
        float d = std::abs(mix[i] - expected[i]);
        if (d > worst) {
            worst = d;
            worst_at = i / 2;
        }
    }
    EXPECT_LT(worst, 1e-4f) << "at frame " << worst_at << " (bridge at " << bridge_at
                            << ", loop_1 at " << loop_at << ")";

    // Around each seam the mix moves no faster than the pieces themselves ever do.
    float own =
        std::max(largest_step(bridge, 0, bridge.size()), largest_step(loop_1, 0, loop_1.size()));
    for (int64_t seam : {bridge_at, loop_at}) {
        SCOPED_TRACE(seam);
        size_t from = static_cast<size_t>(seam - RATE / 10) * 2;
        size_t to = static_cast<size_t>(seam + RATE / 10) * 2;
        EXPECT_LE(largest_step(mix, from, to), own);
        EXPECT_GT(largest_step(mix, from, to), 0.0f);  // not silent there either
    }
}

TEST_F(MusicLoopback, PauseAndResumeCarryOnFromTheSameSample) {
    music->play_levels_music(45);
    std::vector<float> before;
    play(2.0, before);
    music->pause_music();
    std::vector<float> paused;
    play(1.0, paused);
    float loudest = 0.0f;
    // The first mix after the pause may still carry a few samples out.
    for (size_t i = 4096; i < paused.size(); ++i) loudest = std::max(loudest, std::abs(paused[i]));
    EXPECT_EQ(loudest, 0.0f);
    music->resume_music();
    std::vector<float> after;
    play(1.0, after);
    // Heard again from where it stopped: the 2 s before and the second after make one stretch.
    auto piece = decode("loop_5");
    ASSERT_GT(piece.size(), static_cast<size_t>(3 * RATE * 2));
    size_t held = before.size() + 2 * 1024;  // tolerate the mix that ran into the pause
    float worst = 0.0f;
    for (size_t i = 4096; i < after.size(); ++i)
        worst = std::max(worst, std::abs(after[i] - piece[held - 2 * 1024 + i]));
    EXPECT_LT(worst, 0.02f);
    EXPECT_NEAR(music->music_players[0]->playback_position(), 3.0, 0.03);
}

TEST_F(MusicLoopback, TheFinalPieceStreamsItsEightLayersWithoutDecodingThemWhole) {
    music->play_levels_music(101);
    std::vector<float> mix;
    play(3.0, mix);
    auto piece = std::dynamic_pointer_cast<AudioStreamSynchronized>(
        music->music_players_layers[0]->stream());
    ASSERT_TRUE(piece);
    for (int k = 0; k < piece->layer_count(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(piece->layer(k)->is_decoded());
    }
    // The opening is heard with the other layers at -60 dB, all in step to the sample.
    std::vector<float> expected(mix.size());
    for (int k = 0; k < 8; ++k) {
        auto layer = decode("last_level_layer_" + std::to_string(k), 4 * RATE);
        float gain = k == 0 ? 1.0f : 0.001f;
        for (size_t i = 0; i < expected.size() && i < layer.size(); ++i)
            expected[i] += gain * layer[i];
    }
    float worst = 0.0f;
    for (size_t i = 4096; i < mix.size(); ++i)
        worst = std::max(worst, std::abs(mix[i] - expected[i]));
    EXPECT_LT(worst, 1e-4f);
    EXPECT_NEAR(music->music_players_layers[0]->playback_position(), 3.0, 0.03);
}

}  // namespace
}  // namespace sb::game
