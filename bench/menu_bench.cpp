// Start-up to a usable main menu, headless: the main scene with its controllers (the save store
// reading its files, the translation table, the interface sounds), the title screen with its
// texts and selection in place, and the first picture described (which loads the font).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "engine/core/canvas.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/menu_loader.hpp"
#include "game/menus/main_menu.hpp"
#include "game/persistence/save_load.hpp"
#include "game/state/command_line.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"

namespace {

using namespace sb::game;

class CountingCanvas : public sb::Canvas {
  public:
    size_t quads = 0;
    void draw_sprite(const sb::SpriteDraw&) override { ++quads; }
};

void BM_StartToUsableMainMenu(benchmark::State& state) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sb_menu_bench_XXXXXX").string();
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

    int frames_needed = 0;
    size_t quads = 0;
    for (auto _ : state) {
        // A process starts with nothing loaded.
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        sb::SceneTree tree;
        tree.service<sb::TextureRegistry>().set_base_dir(Global::get().resources().data_dir());
        MainScene* main = build_main_scene(tree, config);
        CommandLine headless;  // the menu at once; a window shows the splash before it
        headless.headless = true;
        start_from_command_line(*main, headless);
        auto* menus = dynamic_cast<MenuLoader*>(main->menu_loader.get());
        int frames = 0;
        // Usable: the title screen is up with its texts, and its list has placed the arrow.
        auto usable = [&] {
            auto* title = menus ? dynamic_cast<MainMenu*>(menus->current_menu()) : nullptr;
            return title && title->labels[0] && !title->labels[0]->text.empty() && title->options &&
                   title->options->selection_arrow &&
                   title->options->selection_arrow->position.x != 0.0f;
        };
        while (!usable() && frames < 10) {
            tree.iteration(sb::SceneTree::PHYSICS_DELTA);
            ++frames;
        }
        CountingCanvas canvas;
        sb::draw_tree(tree.root(), canvas);
        frames_needed = frames;
        quads = canvas.quads;
        if (!usable()) state.SkipWithError("the main menu did not come up");
    }
    state.counters["frames"] = frames_needed;
    state.counters["quads"] = static_cast<double>(quads);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    reset_scene_registry();
}
BENCHMARK(BM_StartToUsableMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
