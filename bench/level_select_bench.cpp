// The level select with its previews: opening it and moving the level across ten levels that have
// pictures, one press at a time, each move reading its picture the first time (the cache holds
// eight, so the ten moves always read some from disk). Reports the time per move and the bytes of
// decoded pictures the previews hold.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/menu_loader.hpp"
#include "game/level/level_previews.hpp"
#include "game/menus/levels_menu.hpp"
#include "game/persistence/save_load.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"

namespace {

using namespace sb::game;

void BM_LevelSelectMoveAcrossTenLevels(benchmark::State& state) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sb_level_select_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    SaveLoadConfig config;
    config.executable_dir = folder / "exe";
    config.user_data_dir = folder / "user";
    config.system_locale = [] { return std::string("en_US.UTF-8"); };
    std::filesystem::create_directories(config.executable_dir);
    std::filesystem::create_directories(config.user_data_dir);

    Global::reinit(BuildFlags{false, false});
    reset_scene_registry();
    sb::SceneTree tree;
    tree.service<sb::TextureRegistry>().set_base_dir(Global::get().resources().data_dir());
    MainScene* main = build_main_scene(tree, config);
    auto* menus = dynamic_cast<MenuLoader*>(main->menu_loader.get());
    auto* previews = dynamic_cast<LevelPreviews*>(main->level_previews.get());
    auto step = [&tree](int n) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    };
    menus->load_main_menu();
    step(3);
    size_t held = 0;
    for (auto _ : state) {
        Global::get().level_selected = 1;
        menus->load_levels_menu();
        step(3);
        auto* levels = dynamic_cast<LevelsMenu*>(menus->current_menu());
        if (!levels) {
            state.SkipWithError("no level select");
            break;
        }
        // Ten moves: 1 to 11, through pictures in and out of the cache.
        for (int move = 0; move < 10; ++move) {
            levels->increase("<", 0);
            if (!levels->preview_shown()) state.SkipWithError("a preview is missing");
        }
        held = previews->held_bytes();
        menus->load_main_menu();
        step(2);
    }
    state.counters["move_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 10.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["held_bytes"] = static_cast<double>(held);
    std::filesystem::remove_all(folder);
    reset_scene_registry();
}
BENCHMARK(BM_LevelSelectMoveAcrossTenLevels)->Unit(benchmark::kMillisecond);

}  // namespace
