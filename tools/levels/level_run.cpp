// Plays a replay on one level headless through the real level loader, motor and physics, and tells
// what happened: where the two heirs were, when they jumped, landed or died, and whether and when
// they met. The level planner (tools/levels/plan) drives it; it is built against the game's build
// tree by tools/levels/build_level_run.
//
//   level_run --level N --replay FILE [--mirror] [--swap] [--trace K]
//
// Output: with --trace K a line every K frames, "f <frame> L <x> <y> <state> R <x> <y> <state>",
// where state is g (on the floor), a (in the air) or d (dead); event lines "dead L|R <frame>";
// and last "won <frame>" or "not won".
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/replay_session.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/replay.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/steam_manager.hpp"

using namespace sb;
using namespace sb::game;

namespace {

char state_of(const PlayerChara* c) {
    if (!c) return '?';
    if (c->is_dead()) return 'd';
    return c->is_grounded() ? 'g' : 'a';
}

int usage() {
    std::fprintf(stderr,
                 "usage: level_run --level N --replay FILE [--mirror] [--swap] [--trace K]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int level = -1, trace = 0;
    bool mirror = false, swap = false;
    std::string replay_path;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--level" && i + 1 < argc)
            level = std::atoi(argv[++i]);
        else if (a == "--replay" && i + 1 < argc)
            replay_path = argv[++i];
        else if (a == "--trace" && i + 1 < argc)
            trace = std::atoi(argv[++i]);
        else if (a == "--mirror")
            mirror = true;
        else if (a == "--swap")
            swap = true;
        else
            return usage();
    }
    if (level < 0 || replay_path.empty()) return usage();
    Result<Replay> replay = Replay::load(replay_path);
    if (!replay) {
        std::fprintf(stderr, "level_run: %s\n", replay.error().c_str());
        return 2;
    }

    // The run's save file goes to a folder of its own, never to the player's.
    const auto folder =
        std::filesystem::temp_directory_path() / ("sb_level_run_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SaveLoadConfig config;
    config.executable_dir = folder;
    config.user_data_dir = folder;
    config.system_locale = [] { return std::string("en"); };

    int code = 1;
    {
        log::Capture quiet;  // the save store's lines are no news here
        Global& global = Global::get();
        SceneTree tree;
        MainScene* main = build_main_scene(tree, config);
        LevelLoader* loader = main->level_loader.get();
        loader->load_single_level_options(level, WHEN_WINNING_NEXT,
                                          mirror ? MODIFIER_ON : MODIFIER_OFF,
                                          swap ? MODIFIER_ON : MODIFIER_OFF);
        loader->load_level();
        if (!loader->current_level_instance.get()) {
            std::fprintf(stderr, "level_run: level %d did not load\n%s", level,
                         quiet.text().c_str());
            std::filesystem::remove_all(folder);
            return 2;
        }
        auto session = ReplaySession::play(tree, std::move(*replay));
        bool dead_seen[2] = {false, false};
        for (long frame = 1; frame <= static_cast<long>(Replay::MAX_STEPS); ++frame) {
            tree.iteration(SceneTree::PHYSICS_DELTA);
            session->after_frame();
            PlayerChara* c[2] = {global.player_charas[0].get(), global.player_charas[1].get()};
            for (int s = 0; s < 2; ++s)
                if (c[s] && c[s]->is_dead() && !dead_seen[s]) {
                    dead_seen[s] = true;
                    std::printf("dead %c %ld\n", s == 0 ? 'L' : 'R', frame);
                }
            if (trace > 0 && frame % trace == 0 && c[0] && c[1]) {
                Vec2 l = c[0]->global_position(), r = c[1]->global_position();
                std::printf("f %ld L %.2f %.2f %c R %.2f %.2f %c\n", frame, l.x, l.y,
                            state_of(c[0]), r.x, r.y, state_of(c[1]));
            }
            if (session->finished() || dead_seen[0] || dead_seen[1]) break;
        }
        if (session->won()) {
            std::printf("won %llu\n", static_cast<unsigned long long>(session->won_at_frame()));
            code = 0;
        } else {
            std::printf("not won\n");
        }
    }
    std::filesystem::remove_all(folder);
    return code;
}
