// Staffbound: parses the command line, builds the scene and runs the frame loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_loop.hpp"
#include "app/test_scene.hpp"
#include "engine/core/log.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/replay_session.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/state/command_line.hpp"
#include "game/state/global.hpp"
#include "game/state/steam_manager.hpp"

int main(int argc, char** argv) {
    using namespace sb;
    using namespace sb::game;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedCommandLine parsed = parse_command_line(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "staffbound: %s\n", parsed.error.c_str());
        return 2;
    }
    // A replay starts at its own level unless the command line names one.
    const CommandLine options = with_replay_level(parsed.options);
    if (options.help) {
        std::fputs(command_line_help().c_str(), stdout);
        return 0;
    }
    Global::get();
    if (options.test_card) return app::run(options, app::build_test_scene);
    // A headless replay is the proof that a level can be won: no window, only the result line.
    // A replay of a fixture level plays its own map in place of that level's.
    if (!options.replay.empty())
        if (Result<Replay> r = Replay::load(options.replay)) apply_replay_map(*r, options.level);
    if (!options.replay.empty() && options.headless) return run_replay(options);
    bool started = true;
    std::shared_ptr<ReplayOutcome> replay;
    int code = app::run(options, [&](SceneTree& tree) {
        MainScene* main =
            build_main_scene(tree, SaveLoadConfig::from_platform(options.data_dir, {}));
        // A window size on the command line wins over the saved window mode and size.
        if (auto* scaler = dynamic_cast<SubViewportContainer*>(main->subviewport_container.get()))
            scaler->window_from_command_line = options.window_width > 0;
        started = start_from_command_line(*main, options);
        std::string error;
        replay = attach_replay(tree, options, error);
        if (!error.empty()) {
            log::error(error);
            started = false;
        }
    });
    if (code != 0) return code;
    if (replay && replay->playing) {
        replay->print_result();
        return started ? replay->exit_code() : 1;
    }
    return started ? 0 : 1;
}
