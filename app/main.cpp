// Staffbound: parses the command line, builds the scene and runs the frame loop.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_loop.hpp"
#include "app/test_scene.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/system.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/flow/level_screenshot_taker.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/menu_loader.hpp"
#include "game/flow/replay_session.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/crt_shader.hpp"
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
    if (options.version) {
        std::fputs(version_text().c_str(), stdout);
        return 0;
    }
    // The game's files first: without them there is nothing to show, and saying so beats a
    // window with no texts, sounds or pictures.
    auto data = ResourceCache::locate_data_dir(
        ResourceCache::process_data_search(platform::executable_dir()));
    if (!data) {
        std::fprintf(stderr, "staffbound: %s\n", data.error().c_str());
        return 1;
    }
    Global::get().set_data_dir(data.value().dir);
    Global::get().data_installed = data.value().installed;
    // The music's headers are read while the window opens: the main scene asks for all of them.
    {
        std::vector<std::filesystem::path> music;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(data.value().dir / "assets" / "music", ec))
            if (entry.path().extension() == ".ogg") music.push_back(entry.path());
        prefetch_audio_headers(std::move(music));
    }
    if (options.test_card) return app::run(options, app::build_test_scene);
    // A headless replay is the proof that a level can be won: no window, only the result line.
    if (!options.replay.empty() && options.headless) return run_replay(options);
    if (!options.make_previews.empty() && options.headless) {
        std::fprintf(stderr,
                     "staffbound: --make-previews takes pictures; run without --headless\n");
        return 2;
    }
    prepare_replay_run(options);
    bool started = true;
    bool previews_written = true;
    std::shared_ptr<ReplayOutcome> replay;
    app::RestCheck at_rest;
    int code = app::run(
        options,
        [&](SceneTree& tree) {
            MainScene* main =
                build_main_scene(tree, SaveLoadConfig::from_platform(options.data_dir, {}));
            // Menus and the pause screen stand still: they are drawn at the resting rate.
            at_rest = [&tree, loader = main->menu_loader] {
                auto* menus = dynamic_cast<MenuLoader*>(loader.get());
                return tree.is_paused() || !menus || !menus->is_playing();
            };
            // A window size on the command line wins over the saved window mode and size.
            if (auto* scaler =
                    dynamic_cast<SubViewportContainer*>(main->subviewport_container.get()))
                scaler->window_from_command_line = options.window_width > 0;
            if (!options.make_previews.empty()) {
                auto* menus = dynamic_cast<MenuLoader*>(main->menu_loader.get());
                auto* taker = main->add<LevelScreenshotTaker>(options.make_previews);
                taker->menu_loader = menus;
                taker->level_loader = main->level_loader;
                taker->crt_shader = dynamic_cast<CrtShader*>(main->CRT_shader.get());
                taker->finished = [menus, &previews_written](bool ok) {
                    previews_written = ok;
                    if (menus) menus->quit_program();
                };
                return;
            }
            started = start_from_command_line(*main, options);
            std::string error;
            replay = attach_replay(tree, options, error);
            if (!error.empty()) {
                log::error(error);
                started = false;
            }
        },
        &at_rest);
    if (code != 0) return code;
    if (!options.make_previews.empty()) return previews_written ? 0 : 1;
    if (replay && replay->playing) {
        replay->print_result();
        return started ? replay->exit_code() : 1;
    }
    return started ? 0 : 1;
}
