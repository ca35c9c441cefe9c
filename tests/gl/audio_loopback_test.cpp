// What the players sound like, measured on the mix that OpenAL Soft's loopback device renders:
// frequency by zero crossings, level by RMS, timing by where a sound starts and stops.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/decibels.hpp"
#include "engine/audio/mix_recorder.hpp"
#include "engine/core/log.hpp"
#include "engine/resource/resource_cache.hpp"
#include "tests/engine/audio/test_tones.hpp"

namespace sb {
namespace {

using test::Tone;

constexpr int RATE = 48000;
constexpr double FRAME = 1.0 / 60.0;
// OpenAL Soft fades gain changes in over its first mix; measure after it.
constexpr int SETTLE = 4096;

// One channel of an interleaved stereo mix.
std::vector<float> channel(const std::vector<float>& mix, int c) {
    std::vector<float> out(mix.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = mix[2 * i + c];
    return out;
}

double rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Hertz, from the rising zero crossings between the first and the last one in [from, to).
double frequency(const std::vector<float>& x, size_t from, size_t to) {
    to = std::min(to, x.size());
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            double at = double(i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * RATE / (last - first) : 0.0;
}

// The first frame louder than `threshold`, or -1.
long onset(const std::vector<float>& x, float threshold = 0.01f) {
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs(x[i]) > threshold) return static_cast<long>(i);
    return -1;
}
long last_sound(const std::vector<float>& x, float threshold = 0.01f) {
    for (size_t i = x.size(); i-- > 0;)
        if (std::abs(x[i]) > threshold) return static_cast<long>(i);
    return -1;
}

class AudioLoopback : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = server().open_loopback(RATE);
        ASSERT_TRUE(opened) << opened.error();
        ASSERT_EQ(server().mode(), AudioServer::Mode::Loopback);
    }
    AudioServer& server() { return audio_server(tree); }

    std::shared_ptr<AudioSample> tone_file(const std::string& name, const Tone& t) {
        EXPECT_TRUE(test::write_tone(dir / name, t));
        auto s = AudioSample::open(dir / name);
        EXPECT_TRUE(s) << s.error();
        return s.value();
    }
    AudioStreamPlayer* player(std::shared_ptr<AudioStream> stream) {
        auto* p = tree.root()->add<AudioStreamPlayer>();
        p->set_stream(std::move(stream));
        return p;
    }
    std::vector<float> render_seconds(double s) {
        return server().render(int(std::lround(s * RATE)));
    }

    test::TempDir dir;
    SceneTree tree;
};

TEST_F(AudioLoopback, ASoundComesOutAtTheAskedPitchAndVolume) {
    struct Row {
        float pitch;
        float volume_db;
        int bus;
        float bus_db;
        float master_db;
    };
    const Row rows[] = {
        {1.0f, 0.0f, 0, 0.0f, 0.0f},   {1.5f, 0.0f, 0, 0.0f, 0.0f},
        {0.5f, -6.0f, 0, 0.0f, 0.0f},  {1.0f, -12.0f, 2, 0.0f, 0.0f},
        {2.0f, -3.0f, 1, -6.0f, 0.0f}, {1.25f, 0.0f, 3, -2.92f, -6.0f},
        {0.75f, 6.0f, 1, 0.0f, -6.0f},
    };
    // Stereo at 44.1 kHz, so the mix also resamples; its channels go straight to the speakers.
    Tone t{441.0, 2.0, 44100, 2, 0.25, {}};
    auto sample = tone_file("tone.wav", t);
    const double level_at_0db = t.amplitude / std::sqrt(2.0);
    for (const Row& row : rows) {
        SCOPED_TRACE("pitch " + std::to_string(row.pitch) + " volume " +
                     std::to_string(row.volume_db));
        for (int b = 0; b < server().bus_count(); ++b) server().set_bus_volume_db(b, 0.0f);
        server().set_bus_volume_db(row.bus, row.bus_db);
        server().set_bus_volume_db(0, row.bus == 0 ? row.bus_db + row.master_db : row.master_db);
        auto* p = player(sample);
        p->set_pitch_scale(row.pitch);
        p->set_volume_db(row.volume_db);
        p->set_bus(row.bus);
        p->play();
        auto mix = render_seconds(0.6);
        for (int c = 0; c < 2; ++c) {
            auto x = channel(mix, c);
            EXPECT_NEAR(frequency(x, SETTLE, x.size()), t.frequency * row.pitch, 0.5);
            double want = level_at_0db * db_to_linear(row.volume_db + row.bus_db + row.master_db);
            EXPECT_NEAR(rms(x, SETTLE), want, want * 0.02);
        }
        EXPECT_NEAR(p->playback_position(), 0.6 * row.pitch, 0.03);
        p->queue_free();
        tree.iteration(FRAME);
    }
}

TEST_F(AudioLoopback, PitchShortensTheSoundAndItsEndIsReportedOnce) {
    auto* p = player(tone_file("one_second.wav", Tone{440.0, 1.0, 48000, 1, 0.25, {}}));
    int finished = 0;
    p->finished.connect([&] { ++finished; });
    p->set_pitch_scale(1.5f);
    p->play();
    auto x = channel(render_seconds(1.0), 0);
    EXPECT_NEAR(last_sound(x) / double(RATE), 1.0 / 1.5, 0.003);
    EXPECT_NEAR(frequency(x, SETTLE, RATE / 2), 660.0, 0.5);
    EXPECT_EQ(finished, 0);  // reported on the tree's frame, not inside the mixer
    tree.iteration(FRAME);
    tree.iteration(FRAME);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->is_playing());
}

TEST_F(AudioLoopback, LayersStartOnTheSameSampleAndStayInStep) {
    // Each layer sits in one ear, so the mix shows each layer's timing on its own channel.
    Tone left{500.0, 3.0, 44100, 2, 0.25, {1.0, 0.0}};
    Tone right = left;
    right.channel_gain = {0.0, 1.0};
    auto piece =
        std::make_shared<AudioStreamSynchronized>(std::vector<std::shared_ptr<AudioSample>>{
            tone_file("left.wav", left), tone_file("right.wav", right)});
    auto* p = player(piece);

    auto in_step = [](const std::vector<float>& mix) {
        auto l = channel(mix, 0), r = channel(mix, 1);
        double worst = 0.0;
        for (size_t i = 0; i < l.size(); ++i)
            worst = std::max(worst, double(std::abs(l[i] - r[i])));
        return worst;
    };

    render_seconds(0.05);  // the mixer is already running when the piece starts
    p->play(0.5);
    auto mix = render_seconds(0.3);
    EXPECT_EQ(onset(channel(mix, 0)), onset(channel(mix, 1)));
    EXPECT_GT(rms(channel(mix, 0), SETTLE), 0.1);
    EXPECT_LT(in_step(mix), 1e-4);

    // Pausing, resuming and seeking move every layer together.
    p->set_stream_paused(true);
    EXPECT_LT(rms(channel(render_seconds(0.1), 0), 2048), 1e-6);
    p->set_stream_paused(false);
    EXPECT_LT(in_step(render_seconds(0.2)), 1e-4);
    p->seek(2.25);
    EXPECT_NEAR(p->playback_position(), 2.25, 1e-3);
    EXPECT_LT(in_step(render_seconds(0.2)), 1e-4);

    // A pitch change while it plays (the wobble on a death) reaches every layer at once.
    p->set_pitch_scale(1.2f);
    mix = render_seconds(0.2);
    EXPECT_LT(in_step(mix), 1e-4);
    EXPECT_NEAR(frequency(channel(mix, 1), SETTLE, mix.size() / 2), 600.0, 0.5);
    p->set_pitch_scale(1.0f);

    // Per-layer volumes, changed while it plays, reach the next mix.
    piece->set_layer_volume_db(1, -60.0f);
    mix = render_seconds(0.2);
    double l = rms(channel(mix, 0), SETTLE), r = rms(channel(mix, 1), SETTLE);
    EXPECT_NEAR(r / l, db_to_linear(-60.0f), 2e-4);
    piece->set_layer_volume_db(1, -6.0f);
    mix = render_seconds(0.2);
    EXPECT_NEAR(rms(channel(mix, 1), SETTLE) / rms(channel(mix, 0), SETTLE), db_to_linear(-6.0f),
                0.01);
}

TEST_F(AudioLoopback, BusVolumeAndMuteApplyToSoundsAlreadyPlaying) {
    auto* music = player(tone_file("music.wav", Tone{300.0, 5.0, 48000, 2, 0.25, {1.0, 0.0}}));
    auto* sound = player(tone_file("sound.wav", Tone{700.0, 5.0, 48000, 2, 0.25, {0.0, 1.0}}));
    music->set_bus(1);
    sound->set_bus(2);
    music->play();
    sound->play();
    auto levels = [&] {
        auto mix = render_seconds(0.2);
        return std::pair{rms(channel(mix, 0), SETTLE), rms(channel(mix, 1), SETTLE)};
    };
    auto [music0, sound0] = levels();
    ASSERT_GT(music0, 0.1);
    ASSERT_GT(sound0, 0.1);

    server().set_bus_volume_db(1, -12.0f);
    auto [m1, s1] = levels();
    EXPECT_NEAR(m1 / music0, db_to_linear(-12.0f), 0.005);
    EXPECT_NEAR(s1 / sound0, 1.0, 0.005);

    server().set_bus_mute(2, true);
    auto [m2, s2] = levels();
    EXPECT_LT(s2, 1e-6);
    EXPECT_NEAR(m2 / music0, db_to_linear(-12.0f), 0.005);

    server().set_bus_mute(2, false);
    server().set_bus_volume_db(0, -6.0f);
    auto [m3, s3] = levels();
    EXPECT_NEAR(m3 / music0, db_to_linear(-18.0f), 0.005);
    EXPECT_NEAR(s3 / sound0, db_to_linear(-6.0f), 0.005);

    server().set_bus_mute(0, true);
    auto [m4, s4] = levels();
    EXPECT_LT(m4 + s4, 1e-6);
}

TEST_F(AudioLoopback, PositionalPlayersPanAndFadeWithTheListener) {
    auto sample = tone_file("mono.wav", Tone{400.0, 5.0, 48000, 1, 0.25, {}});
    auto* p = tree.root()->add<AudioStreamPlayer2D>();
    p->set_stream(sample);
    p->set_max_distance(1000.0f);
    server().set_listener_2d({0, 0}, 200.0f);
    p->play();
    auto sides = [&](Vec2 at) {
        p->position = at;
        tree.iteration(FRAME);
        auto mix = render_seconds(0.2);
        return std::pair{rms(channel(mix, 0), SETTLE), rms(channel(mix, 1), SETTLE)};
    };
    auto [cl, cr] = sides({0, 0});
    EXPECT_NEAR(cl / cr, 1.0, 0.01);
    auto [rl, rr] = sides({200, 0});
    EXPECT_LT(rl, rr * 0.1);
    auto [ll, lr] = sides({-200, 0});
    EXPECT_LT(lr, ll * 0.1);
    // Half way to the edge of hearing, straight ahead: half as loud as on the listener.
    auto [fl, fr] = sides({0, 500});
    EXPECT_NEAR(fl / cl, 0.5, 0.01);
    EXPECT_NEAR(fr / cr, 0.5, 0.01);
}

TEST_F(AudioLoopback, ATreePauseSilencesPausablePlayersWhereTheyAre) {
    auto* p = player(tone_file("tone.wav", Tone{400.0, 5.0, 48000, 2, 0.25, {}}));
    p->play();
    render_seconds(0.5);
    tree.set_paused(true);
    tree.iteration(FRAME);
    double held = p->playback_position();
    EXPECT_NEAR(held, 0.5, 0.03);
    EXPECT_LT(rms(channel(render_seconds(0.3), 0), 2048), 1e-6);
    EXPECT_DOUBLE_EQ(p->playback_position(), held);
    tree.set_paused(false);
    tree.iteration(FRAME);
    EXPECT_GT(rms(channel(render_seconds(0.3), 0), SETTLE), 0.1);
    EXPECT_NEAR(p->playback_position(), held + 0.3, 0.03);
}

TEST_F(AudioLoopback, BrokenSoundsAreSilentButStillFinish) {
    log::Capture capture;
    std::ofstream(dir / "broken.ogg") << "not a sound";
    ResourceCache cache(dir.path());
    auto* broken = player(load_audio_sample(cache, "broken.ogg"));
    EXPECT_EQ(capture.count("audio: cannot load"), 1u);
    int finished = 0;
    broken->finished.connect([&] { ++finished; });
    broken->play();
    EXPECT_LT(rms(channel(render_seconds(0.1), 0)), 1e-6);
    tree.iteration(FRAME);
    EXPECT_EQ(finished, 1);

    // A layered piece with a broken layer plays the layers it has.
    auto good = tone_file("good.wav", Tone{400.0, 1.0, 48000, 2, 0.25, {}});
    auto* layered = player(std::make_shared<AudioStreamSynchronized>(
        std::vector<std::shared_ptr<AudioSample>>{load_audio_sample(cache, "broken.ogg"), good}));
    layered->play();
    EXPECT_GT(rms(channel(render_seconds(0.3), 0), SETTLE), 0.1);
    tree.iteration(FRAME);
    EXPECT_TRUE(layered->is_playing());
}

// A long file streams in chunks; looping reads it again from its start, sample for sample.
TEST_F(AudioLoopback, AStreamedLoopWrapsOnTheExactSampleAndIsNeverDecodedWhole) {
    Tone t{300.0, 4.5, RATE, 2, 0.25, {}};
    auto sample = tone_file("long.wav", t);
    ASSERT_TRUE(sample->streams());
    auto* p = player(sample);
    p->set_looping(true);
    p->play(4.0);
    auto mix = render_seconds(1.5);
    tree.iteration(FRAME);
    auto frames = test::tone_frames(t);  // the file holds these, rounded to 16 bits
    const size_t start = 4 * RATE;
    float worst = 0.0f;
    for (size_t i = 0; i < mix.size(); ++i) {
        size_t at = (start * 2 + i) % frames.size();
        worst = std::max(worst, std::abs(mix[i] - frames[at]));
    }
    EXPECT_LT(worst, 1e-4f);
    EXPECT_TRUE(p->is_playing());
    EXPECT_NEAR(p->playback_position(), 1.0, 0.03);
    EXPECT_FALSE(sample->is_decoded());
}

TEST_F(AudioLoopback, PreloadedSoundsAreDecodedAwayFromTheFrameAndHandedToTheDevice) {
    auto music = tone_file("music.ogg", Tone{330.0, 2.0, 44100, 2, 0.25, {}});
    std::ofstream(dir / "broken.wav") << "RIFF";
    auto broken = AudioSample::open(dir / "broken.wav");
    ASSERT_FALSE(broken);  // caught when opened; the preload below covers files that break later
    auto later = tone_file("later.wav", Tone{330.0, 0.5, 44100, 1, 0.25, {}});
    std::filesystem::resize_file(dir / "later.wav", 30);

    log::Capture capture;
    server().preload(music);
    server().preload(later);
    for (int i = 0; i < 500 && !(music->is_decoded() && later->is_decoded()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(music->is_decoded());
    tree.iteration(FRAME);
    EXPECT_EQ(capture.count("audio: cannot load " + (dir / "later.wav").string()), 1u)
        << capture.text();

    // The device holds the frames now: the file is no longer needed to play it.
    std::filesystem::remove(dir / "music.ogg");
    auto* p = player(music);
    p->play();
    auto x = channel(render_seconds(0.3), 0);
    EXPECT_NEAR(frequency(x, SETTLE, x.size()), 330.0, 0.5);
    EXPECT_EQ(capture.count("\n"), 1u) << capture.text();
}

TEST_F(AudioLoopback, TheMixOfATreeIsWrittenToAWavFileInStepWithItsClock) {
    auto* p = player(tone_file("half.wav", Tone{440.0, 0.5, 44100, 2, 0.25, {}}));
    int finished_frame = -1;
    int passes = 0;
    p->finished.connect([&] {
        if (++passes > 1) return;
        finished_frame = static_cast<int>(tree.frames_drawn());
        p->set_pitch_scale(2.0f);
        p->play();  // a second, faster pass: 0.25 s more
    });
    p->play();
    auto written = render_tree_audio_to_wav(tree, 1.5, dir / "mix.wav");
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(written.value(), 72000);

    SF_INFO info{};
    SNDFILE* f = sf_open((dir / "mix.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.samplerate, RATE);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<float> mix(static_cast<size_t>(info.frames) * 2);
    sf_readf_float(f, mix.data(), info.frames);
    sf_close(f);

    auto x = channel(mix, 0);
    EXPECT_NEAR(frequency(x, SETTLE, RATE / 2 - 100), 440.0, 0.5);
    // The first pass ends at 0.5 s; the frame that notices starts the second pass, which ends
    // a quarter second later.
    EXPECT_GE(finished_frame, 29);
    EXPECT_LE(finished_frame, 31);
    double restart = (finished_frame + 1) / 60.0;
    EXPECT_NEAR(last_sound(x) / double(RATE), restart + 0.25, 0.02);
    EXPECT_LT(rms(x, size_t((restart + 0.3) * RATE)), 1e-4);
    EXPECT_EQ(passes, 2);

    // Outside loopback mode there is nothing to record.
    server().close();
    EXPECT_FALSE(render_mix_to_wav(server(), 1.0, dir / "none.wav"));
}

TEST_F(AudioLoopback, ASilentDeviceKeepsTimeWithTheTree) {
    auto sample = tone_file("tone.wav", Tone{440.0, 0.5, 44100, 1, 0.25, {}});
    ASSERT_TRUE(server().open_silent());
    EXPECT_EQ(server().mode(), AudioServer::Mode::Silent);
    auto* p = player(sample);
    int finished_frame = -1;
    p->finished.connect([&] { finished_frame = static_cast<int>(tree.frames_drawn()); });
    p->play();
    for (int i = 0; i < 15; ++i) tree.iteration(FRAME);
    EXPECT_NEAR(p->playback_position(), 0.25, 0.01);
    for (int i = 0; i < 30; ++i) tree.iteration(FRAME);
    EXPECT_GE(finished_frame, 29);
    EXPECT_LE(finished_frame, 31);
}

TEST_F(AudioLoopback, OpeningTheDefaultDeviceAlwaysGivesSomethingToPlayOn) {
    auto* p = player(tone_file("tone.wav", Tone{440.0, 0.5, 44100, 1, 0.25, {}}));
    p->play();
    // Switching the device stops what played on the old one.
    auto mode = server().open_device();
    EXPECT_FALSE(p->is_playing());
    EXPECT_TRUE(mode == AudioServer::Mode::Device || mode == AudioServer::Mode::Silent);
    p->play();
    tree.iteration(FRAME);
    EXPECT_TRUE(p->is_playing());
    server().close();
    EXPECT_EQ(server().mode(), AudioServer::Mode::Headless);
}

// The window's first frames do not wait for the sound device: until it is found the sounds keep
// time headless, then go on on it from where their clocks are, paused ones still paused.
TEST_F(AudioLoopback, ADeviceFoundInTheBackgroundTakesOverThePlayingSounds) {
    server().close();
    auto tone = tone_file("long.wav", Tone{440.0, 2.0, 44100, 1, 0.25, {}});
    server().open_device_in_background();
    EXPECT_TRUE(server().device_pending());
    EXPECT_EQ(server().mode(), AudioServer::Mode::Headless);
    auto* playing = player(tone);
    auto* paused = player(tone);
    playing->play();
    paused->play(1.0);
    paused->set_stream_paused(true);
    // The device may turn up during these frames (a quick machine) or only after them.
    double found_at = -1.0;
    for (int i = 0; i < 30; ++i) {
        tree.iteration(FRAME);
        if (found_at < 0.0 && !server().device_pending()) found_at = (i + 1) * FRAME;
    }
    const auto mode = server().wait_for_device();
    EXPECT_TRUE(mode == AudioServer::Mode::Device || mode == AudioServer::Mode::Silent);
    EXPECT_FALSE(server().device_pending());
    ASSERT_TRUE(playing->is_playing());
    if (found_at < 0.0)
        EXPECT_NEAR(playing->playback_position(), 0.5, 0.1);  // from its clock after the frames
    else
        EXPECT_GE(playing->playback_position(), found_at - 0.1);  // from where it stood then
    ASSERT_TRUE(paused->is_playing());
    EXPECT_TRUE(paused->stream_paused());
    EXPECT_NEAR(paused->playback_position(), 1.0, 0.05);
    // Closed before it was taken up, a device being found is let go.
    server().open_device_in_background();
    server().close();
    EXPECT_EQ(server().mode(), AudioServer::Mode::Headless);
    EXPECT_FALSE(server().device_pending());
}

}  // namespace
}  // namespace sb
