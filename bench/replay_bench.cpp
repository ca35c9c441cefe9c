// Headless play of the committed replays of levels 0 to 15, as `--headless --replay FILE` plays
// them: the main scene, its music, the level, the replay's inputs, one fixed step a frame. Only the
// frames are timed (the scene's start is not), and the figure is the mean frame over all of them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/replay_session.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/replay.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"

namespace {

namespace fs = std::filesystem;
using namespace sb::game;

// Inclusive, so the check on the number of replays adds one and expects 16.
constexpr int REPLAY_BENCH_LAST_LEVEL = 15;
// A ceiling of 3600 frames for one replay, so that a run whose session never finishes still ends.
constexpr int REPLAY_BENCH_MAX_FRAMES = 60 * 60;

// The plain replays (not the dealt `<name>.<deal>.replay` ones) of levels 0 to 15.
std::vector<Replay> replays_of_first_levels(const fs::path& levels) {
    std::vector<Replay> out;
    for (const auto& entry : fs::directory_iterator(levels)) {
        const fs::path& p = entry.path();
        // For a.b.replay the stem is a.b, which still has an extension, so the file is passed
        // over; a.replay has the stem a and is kept.
        if (p.extension() != ".replay" || p.stem().has_extension()) continue;
        Result<Replay> r = Replay::load(p);
        // A file that fails to load or names no level is left out without a message; the caller
        // notices through the count. The directory order is unspecified, which does not matter to
        // a sum over all replays.
        if (r && r->level && *r->level >= 0 && *r->level <= REPLAY_BENCH_LAST_LEVEL)
            out.push_back(std::move(*r));
    }
    return out;
}

// The seconds cover the frame loop alone, not the building of the scene.
struct ReplayRun {
    double seconds = 0.0;
    long frames = 0;
    bool won = false;
};

// Plays one replay in a tree of its own, which is destroyed on return. The replay must carry a
// level, as it is dereferenced unchecked; replays_of_first_levels lets through only those that do.
ReplayRun play_replay_headless(const Replay& replay, const fs::path& scratch) {
    ReplayRun run;
    sb::log::Capture quiet;  // the save store's lines
    SaveLoadConfig config;
    config.executable_dir = scratch;
    config.user_data_dir = scratch;
    config.system_locale = [] { return std::string("en"); };
    const int level = *replay.level;
    prepare_replay(replay, level);
    sb::SceneTree tree;
    MainScene* main = build_main_scene(tree, std::move(config));
    auto& input = sb::InputMap::of(tree);
    // The main scene may have added some of these actions already, so only the absent ones are
    // added.
    for (const char* a : REPLAY_ACTIONS)
        if (!input.has_action(a)) input.add_action(a);
    LevelLoader* loader = main->level_loader.get();
    // The options say which level to play, so they are set before load_level. The session is
    // created after that, just before the clock starts.
    loader->load_single_level_options(level, WHEN_WINNING_NEXT, MODIFIER_OFF, MODIFIER_OFF);
    loader->load_level();
    auto session = ReplaySession::play(tree, replay);
    const auto start = std::chrono::steady_clock::now();
    for (; run.frames < REPLAY_BENCH_MAX_FRAMES && !session->finished(); ++run.frames) {
        tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        // Called after each tree iteration, before finished() is asked again.
        session->after_frame();
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.won = session->won();
    return run;
}

void BM_HeadlessReplaysOfLevels0To15(benchmark::State& state) {
    Global::reinit(BuildFlags{false, false});
    reset_scene_registry();
    const fs::path source = fs::path(SB_FIXTURES_DIR).parent_path().parent_path();
    Global::get().set_data_dir(source);
    const std::vector<Replay> replays = replays_of_first_levels(source / "scenes" / "levels");
    if (replays.size() != REPLAY_BENCH_LAST_LEVEL + 1) {
        state.SkipWithError("not one committed replay for each of levels 0 to 15");
        return;
    }
    std::error_code ec;
    // All runs share this folder, so whatever one writes is there for the next. The error code
    // overloads keep a failing file operation from throwing.
    const fs::path scratch = fs::temp_directory_path() / "staffbound_replay_bench";
    fs::create_directories(scratch, ec);
    double seconds = 0.0;
    long frames = 0;
    for (auto _ : state) {
        // One pass plays all 16 replays, and their summed loop times are the time of one
        // iteration.
        double pass = 0.0;
        for (const Replay& r : replays) {
            ReplayRun run = play_replay_headless(r, scratch);
            if (!run.won) {
                state.SkipWithError("a committed replay did not win");
                return;
            }
            pass += run.seconds;
            frames += run.frames;
            // The run's tree is already destroyed here, and the next replay starts from a reset
            // registry.
            reset_scene_registry();
        }
        seconds += pass;
        // Takes seconds. With UseManualTime the library uses this figure instead of its own clock,
        // which would also count the loading of the scenes.
        state.SetIterationTime(pass);
    }
    fs::remove_all(scratch, ec);
    // The frames were summed over all iterations, so this is the number of frames in one pass.
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = frames > 0 ? seconds * 1e6 / static_cast<double>(frames) : 0.0;
    // Played time over measured time: 600 frames of 1/60 s are 10 s of play, and if they took 0.1
    // s the result is 100.
    state.counters["times_real_time"] =
        seconds > 0.0 ? static_cast<double>(frames) * sb::SceneTree::PHYSICS_DELTA / seconds : 0.0;
    Global::get().set_data_dir(sb::ResourceCache::find_data_dir({}));
    reset_scene_registry();
}
BENCHMARK(BM_HeadlessReplaysOfLevels0To15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
