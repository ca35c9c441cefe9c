// Audio costs on the main thread: decoding a piece of music the first time it plays, and one
// frame of the silent device (the mix a machine without a sound card still computes) with a busy
// scene's voices.
#include <benchmark/benchmark.h>

#include "engine/audio/audio_stream_player.hpp"
#include "tests/engine/audio/test_tones.hpp"

namespace {

using sb::test::Tone;

// 30 s of stereo OGG at 44.1 kHz, the shape of one of the game's music loops.
void BM_DecodeOggMusicLoop(benchmark::State& state) {
    sb::test::TempDir dir;
    sb::test::write_tone(dir / "loop.ogg", Tone{220.0, 30.0, 44100, 2, 0.25, {}});
    for (auto _ : state) {
        auto sample = sb::AudioSample::open(dir / "loop.ogg");
        benchmark::DoNotOptimize(sample.value()->pcm().data());
    }
}
BENCHMARK(BM_DecodeOggMusicLoop)->Unit(benchmark::kMillisecond);

// A frame of 1/60 s: 8 sound effects, 2 positional ones and an 8-layer piece of music.
void BM_SilentDeviceFrame(benchmark::State& state) {
    sb::SceneTree tree;
    auto& server = sb::audio_server(tree);
    if (!server.open_silent()) {
        state.SkipWithError("no silent device");
        return;
    }
    auto effect =
        sb::AudioSample::from_pcm(std::vector<int16_t>(44100 * 2, 1000), 2, 44100, "effect");
    for (int i = 0; i < 8; ++i) {
        auto* player = tree.root()->add<sb::AudioStreamPlayer>();
        player->set_stream(effect);
        player->set_looping(true);
        player->set_bus(2);
        player->play();
    }
    for (int i = 0; i < 2; ++i) {
        auto* p2d = tree.root()->add<sb::AudioStreamPlayer2D>();
        p2d->set_stream(effect);
        p2d->set_looping(true);
        p2d->position = {static_cast<float>(i * 100), 0.0f};
        p2d->play();
    }
    std::vector<std::shared_ptr<sb::AudioSample>> layers(8, effect);
    auto* music = tree.root()->add<sb::AudioStreamPlayer>();
    music->set_stream(std::make_shared<sb::AudioStreamSynchronized>(layers));
    music->set_looping(true);
    music->play();
    server.set_listener_2d({0, 0}, 224.0f);
    for (auto _ : state) tree.iteration(1.0 / 60.0);
}
BENCHMARK(BM_SilentDeviceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
