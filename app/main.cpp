// Staffbound: parses the command line, builds the scene and runs the frame loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_loop.hpp"
#include "app/test_scene.hpp"
#include "game/flow/command_line.hpp"
#include "game/flow/global.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/steam_manager.hpp"
#include "game/presentation/sub_viewport_container.hpp"

namespace {
// The game's main scene, started where the command line asks.
void build_game(sb::SceneTree& tree, const sb::game::CommandLine& options) {
    using namespace sb::game;
    MainScene* main = build_main_scene(tree, SaveLoadConfig::from_platform(options.data_dir, {}));
    if (auto* scaler = dynamic_cast<SubViewportContainer*>(main->subviewport_container.get()))
        scaler->window_from_command_line = options.window_width > 0;
    start_from_command_line(*main, options);
}
}  // namespace

int main(int argc, char** argv) {
    using namespace sb;
    using namespace sb::game;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedCommandLine parsed = parse_command_line(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "staffbound: %s\n", parsed.error.c_str());
        return 2;
    }
    const CommandLine& options = parsed.options;
    if (options.help) {
        std::fputs(command_line_help().c_str(), stdout);
        return 0;
    }
    Global::get();
    // Until the game has a start screen of its own, a run without a level shows the test card.
    if (options.level < 0) return app::run(options, app::build_test_scene);
    return app::run(options, [&options](SceneTree& tree) { build_game(tree, options); });
}
