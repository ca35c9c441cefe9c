// Playing a replay through the whole game, headless, in each of the four ways a level can be
// dealt: plain, mirrored, swapped and both. The authored levels' tests and the mechanisms' fixture
// tests share it, so every level is proven the same way.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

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
#include "tests/game/flow/level_loader_test_support.hpp"
#include "tests/game/save_config_support.hpp"

namespace sb::game::testing {

enum class Deal { Plain, Mirror, Swap, Both };
inline constexpr Deal EVERY_DEAL[] = {Deal::Plain, Deal::Mirror, Deal::Swap, Deal::Both};

inline const char* deal_name(Deal d) {
    switch (d) {
        case Deal::Plain:
            return "plain";
        case Deal::Mirror:
            return "mirror";
        case Deal::Swap:
            return "swap";
        case Deal::Both:
            return "both";
    }
    return "?";
}
inline bool deal_mirrors(Deal d) {
    return d == Deal::Mirror || d == Deal::Both;
}
inline bool deal_swaps(Deal d) {
    return d == Deal::Swap || d == Deal::Both;
}

// The inputs that repeat a run under a deal. Mirrored, the left heir starts where the right one
// did, seen in the mirror: it takes the right hand's inputs with left and right turned round.
// Swapped, each heir starts where the other did: the hands exchange inputs. Both: each heir runs
// its own route mirrored. Bits of REPLAY_ACTIONS: up_l right_l left_l up_r right_r left_r.
inline uint8_t deal_bits(uint8_t v, Deal d) {
    auto b = [v](int i) { return (v >> i) & 1; };
    auto pack = [](int ul, int rl, int ll, int ur, int rr, int lr) {
        return static_cast<uint8_t>(ul | rl << 1 | ll << 2 | ur << 3 | rr << 4 | lr << 5);
    };
    const int ul = b(0), rl = b(1), ll = b(2), ur = b(3), rr = b(4), lr = b(5);
    switch (d) {
        case Deal::Plain:
            return v;
        case Deal::Mirror:
            return pack(ur, lr, rr, ul, ll, rl);
        case Deal::Swap:
            return pack(ur, rr, lr, ul, rl, ll);
        case Deal::Both:
            return pack(ul, ll, rl, ur, lr, rr);
    }
    return v;
}

inline Replay dealt(Replay r, Deal d) {
    for (ReplayStep& s : r.steps) {
        s.held = deal_bits(s.held, d);
        s.fresh = deal_bits(s.fresh, d);
    }
    return r;
}

// The shared state a replay run starts from and leaves behind: a desktop build's flags, the
// registry's own scenes, the source tree as the data folder.
inline void enter_replay_world() {
    Global::reinit(BuildFlags{false, false});
    reset_scene_registry();
    Global::get().set_data_dir(STAFFBOUND_SOURCE_DIR);
}
inline void leave_replay_world() {
    Global::get().player_charas = {};
    Global::get().set_data_dir(ResourceCache::find_data_dir({}));
    reset_scene_registry();
}

// Plays `replay` (already dealt) on level `level`, mirrored and swapped as `d` says, in a main
// scene of its own with its save store in a scratch folder, as a headless replay run of the game
// does: the replay's `map` and `seed` lines are applied first. The frame of the meeting; 0 when the
// heirs never met, or when the level did not load (a failure naming it is added then).
inline uint64_t play_dealt_replay(Replay replay, int level, Deal d, int max_frames) {
    sb::log::Capture quiet;  // the save store's lines are no news here
    TempFolder folder;
    SaveLoadConfig config = scratch_save_config(folder.path(), false);
    prepare_replay(replay, level);
    SceneTree tree;
    MainScene* main = build_main_scene(tree, std::move(config));
    auto& input = InputMap::of(tree);
    for (const char* a : REPLAY_ACTIONS)
        if (!input.has_action(a)) input.add_action(a);
    LevelLoader* loader = main->level_loader.get();
    loader->load_single_level_options(level, WHEN_WINNING_NEXT,
                                      deal_mirrors(d) ? MODIFIER_ON : MODIFIER_OFF,
                                      deal_swaps(d) ? MODIFIER_ON : MODIFIER_OFF);
    loader->load_level();
    if (!loader->current_level_instance.get()) {
        ADD_FAILURE() << "level " << level << " did not load: " << quiet.text();
        return 0;
    }
    auto session = ReplaySession::play(tree, std::move(replay));
    for (int f = 0; f < max_frames && !session->finished(); ++f) {
        tree.iteration(SceneTree::PHYSICS_DELTA);
        session->after_frame();
    }
    return session->won_at_frame();
}

// The replay with one action's press (or release) at `step` moved by `delta` steps; empty when
// the move would leave the replay.
inline std::optional<Replay> shifted(const Replay& r, int action, size_t step, bool press,
                                     int delta) {
    Replay out = r;
    out.steps.push_back({});  // room for a release moved past the last step
    const uint8_t mask = static_cast<uint8_t>(1u << action);
    // Earlier: the step before takes the new state; later: this step keeps the old one.
    const long target = delta < 0 ? static_cast<long>(step) - 1 : static_cast<long>(step);
    if (target < 0 || target >= static_cast<long>(out.steps.size())) return std::nullopt;
    const bool hold = delta < 0 ? press : !press;
    uint8_t& held = out.steps[static_cast<size_t>(target)].held;
    held = hold ? static_cast<uint8_t>(held | mask) : static_cast<uint8_t>(held & ~mask);
    if (out.steps.back().held == 0) out.steps.pop_back();
    uint8_t previous = 0;
    for (ReplayStep& s : out.steps) {
        s.fresh = static_cast<uint8_t>(s.held & ~previous);
        previous = s.held;
    }
    return out;
}

// The replay with every press moved by `press_delta` steps and every release by `release_delta`
// at once, as a hand that is a little slow (or hasty) all through the level; a hold never
// shrinks below one step.
inline Replay shifted_all(const Replay& r, int press_delta, int release_delta) {
    const long n = static_cast<long>(r.steps.size()) + 1;
    Replay out = r;
    out.steps.assign(static_cast<size_t>(n), {});
    for (int a = 0; a < static_cast<int>(REPLAY_ACTIONS.size()); ++a) {
        long start = -1;
        for (long i = 0; i <= static_cast<long>(r.steps.size()); ++i) {
            const bool now = i < static_cast<long>(r.steps.size()) &&
                             (r.steps[static_cast<size_t>(i)].held >> a & 1);
            if (now && start < 0) start = i;
            if (!now && start >= 0) {
                const long from = std::max(0L, start + press_delta);
                const long to = std::min(n, std::max(from + 1, i + release_delta));
                for (long k = from; k < to; ++k)
                    out.steps[static_cast<size_t>(k)].held |= static_cast<uint8_t>(1u << a);
                start = -1;
            }
        }
    }
    if (out.steps.back().held == 0) out.steps.pop_back();
    uint8_t previous = 0;
    for (ReplayStep& s : out.steps) {
        s.fresh = static_cast<uint8_t>(s.held & ~previous);
        previous = s.held;
    }
    return out;
}

// Fails for each press or release of `replay` (which wins level `index`) that loses the level when
// moved one step earlier or later, and with `all_at_once` when every press or every release is
// moved at once (the first levels forgive a hand that is late all through): no win hangs on a
// single step.
inline void expect_wins_one_step_off(int index, const Replay& replay, int max_frames,
                                     bool all_at_once) {
    const std::string name = level_names()[static_cast<size_t>(index)];
    int tried = 0;
    for (int a = 0; a < static_cast<int>(REPLAY_ACTIONS.size()); ++a) {
        bool before = false;
        for (size_t i = 0; i <= replay.steps.size(); ++i) {
            const bool now = i < replay.steps.size() && (replay.steps[i].held >> a & 1);
            if (now != before) {
                for (int delta : {-1, 1}) {
                    auto variant = shifted(replay, a, i, now, delta);
                    if (!variant) continue;
                    ++tried;
                    EXPECT_GT(play_dealt_replay(*variant, index, Deal::Plain, max_frames), 0u)
                        << name << ": " << (now ? "press" : "release") << " of "
                        << REPLAY_ACTIONS[static_cast<size_t>(a)] << " at step " << i
                        << (delta < 0 ? " one step earlier" : " one step later");
                }
            }
            before = now;
        }
    }
    EXPECT_GT(tried, 4) << "the replay has hardly any input";
    // And all of them at once, for a hand that is late (or early) through the whole level.
    if (!all_at_once) return;
    for (auto [press, release] :
         {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
        EXPECT_GT(
            play_dealt_replay(shifted_all(replay, press, release), index, Deal::Plain, max_frames),
            0u)
            << name << ": every press moved by " << press << ", every release by " << release;
}

}  // namespace sb::game::testing
