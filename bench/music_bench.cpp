// One frame of the music controller with the final level's piece playing all eight layers on the
// silent device: the controller's own work, the streaming of the layers from their files (each
// decoded a chunk at a time) and the mix. Counters give the memory the process holds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_server.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/presentation/music_controller.hpp"
#include "game/state/global.hpp"

namespace {

using namespace sb::game;

// A line of /proc/self/status in megabytes ("VmRSS" now, "VmHWM" the peak).
double status_mb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0.0;
}

void BM_MusicControllerFinalLevelFrame(benchmark::State& state) {
    Global::reinit(BuildFlags{false, false});
    Global::get().set_data_dir(std::filesystem::path(SB_FIXTURES_DIR).parent_path().parent_path());
    sb::SceneTree tree;
    if (!sb::audio_server(tree).open_silent()) {
        state.SkipWithError("no silent device");
        return;
    }
    auto* music = tree.root()->add_child_typed(build_music_controller());
    music->play_levels_music(101);
    // Every layer heard, as at the top of the climb.
    for (int k = 0; k < 8; ++k) music->layered_stream(0)->set_layer_volume_db(k, 0.0f);
    for (int k = 0; k < 8; ++k) music->layered_stream(1)->set_layer_volume_db(k, 0.0f);
    double before = status_mb("VmRSS");
    for (auto _ : state) tree.iteration(1.0 / 60.0);
    state.counters["rss_MB"] = status_mb("VmRSS");
    state.counters["rss_added_MB"] = status_mb("VmRSS") - before;
    state.counters["peak_MB"] = status_mb("VmHWM");
}
BENCHMARK(BM_MusicControllerFinalLevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
