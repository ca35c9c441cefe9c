// A full reset of a level of one screen: the loader frees the live level and creates it again from
// its map (parsed once, built anew), all within one fixed step.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/node2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/flow/level_loader.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"

namespace {

using namespace sb::game;

void BM_LevelReset(benchmark::State& state) {
    Global::reinit(BuildFlags{false, false});
    Global::get().set_data_dir(std::filesystem::path(SB_FIXTURES_DIR) / "levels");
    reset_scene_registry();
    // Level 1 is played from the small one-screen fixture map.
    register_scene(level_scene_path(1), [] { return instantiate_scene("scenes/levels/small"); });

    sb::SceneTree tree;
    auto* loader = tree.root()->add<LevelLoader>();
    auto* container = tree.root()->add<sb::Node2D>("level_container");
    loader->level_container = container;
    loader->load_single_level_options(1, WHEN_WINNING_NEXT, MODIFIER_OFF, MODIFIER_OFF);
    loader->load_level();
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    if (container->child_count() != 1) {
        state.SkipWithError("the fixture level did not load");
        return;
    }
    for (auto _ : state) {
        loader->reset_level(true);
        tree.physics_step();  // the reload, the placement of the new level, the old one freed
    }
    if (container->child_count() != 1) state.SkipWithError("a reset left other than one level");
    reset_scene_registry();
}
BENCHMARK(BM_LevelReset)->Unit(benchmark::kMicrosecond);

}  // namespace
