// Reading a level map and creating the level from it, and the full reset of a live level (free it,
// create it again from the parsed map, let it enter and run a frame). A reset must fit in a frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/scene_tree.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/level/general_level_controller.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/level_map.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"

namespace {

namespace fs = std::filesystem;
using namespace sb::game;

const fs::path DATA = fs::path(SB_FIXTURES_DIR) / "levels";
const fs::path MAP = DATA / "scenes" / "levels" / "small.tmx";

void BM_ReadLevelMap(benchmark::State& state) {
    for (auto _ : state) {
        auto map = read_level_map(MAP, DATA);
        if (!map) state.SkipWithError(map.error().c_str());
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_ReadLevelMap)->Unit(benchmark::kMicrosecond);

void BM_LoadAndCreateLevel(benchmark::State& state) {
    sb::SceneTree tree;
    for (auto _ : state) {
        auto map = read_level_map(MAP, DATA);
        if (!map) {
            state.SkipWithError(map.error().c_str());
            break;
        }
        sb::Node* level = tree.root()->add_child(build_level_scene(map.value()));
        tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        level->queue_free();
        tree.flush();
    }
}
BENCHMARK(BM_LoadAndCreateLevel)->Unit(benchmark::kMicrosecond);

void BM_ResetLevel(benchmark::State& state) {
    Global::get().set_data_dir(DATA);
    sb::SceneTree tree;
    sb::Node* live = tree.root()->add_child(instantiate_scene("scenes/levels/small"));
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    for (auto _ : state) {
        // As the loader's reload: free the live level, create it anew, mirror it, place it at the
        // end of the frame.
        live->queue_free();
        auto level = instantiate_scene("scenes/levels/small");
        if (!level) {
            state.SkipWithError("the fixture level did not load");
            break;
        }
        static_cast<GeneralLevelController*>(level->child(0))->mirror();
        auto held = std::make_shared<std::unique_ptr<sb::Node>>(std::move(level));
        tree.call_deferred(
            [&tree, held, &live] { live = tree.root()->add_child(std::move(*held)); });
        tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    live->queue_free();
    tree.flush();
}
BENCHMARK(BM_ResetLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
