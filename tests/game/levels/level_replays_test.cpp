// Every authored level is proven winnable: its committed replay, played headless through the level
// loader, the motor and the physics, must make the heirs meet, in each of the four ways a level
// can be dealt (plain, mirrored, swapped, both). The first regular levels must also forgive a
// press or a release made one step early or late.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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
#include "tests/game/flow/level_loader_test_support.hpp"

namespace sb::game::testing {
namespace {

namespace fs = std::filesystem;

const fs::path LEVELS = fs::path(STAFFBOUND_SOURCE_DIR) / "scenes" / "levels";
constexpr int AUTHORED_LEVELS = 23;
// Longest a replay may take: the longest time limit of these levels.
constexpr int MAX_FRAMES = 60 * 30;

enum class Deal { Plain, Mirror, Swap, Both };
const char* deal_name(Deal d) {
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

// Bits of REPLAY_ACTIONS: up_l right_l left_l up_r right_r left_r.
uint8_t bit(uint8_t v, int i) {
    return static_cast<uint8_t>((v >> i) & 1);
}
uint8_t pack(int ul, int rl, int ll, int ur, int rr, int lr) {
    return static_cast<uint8_t>(ul | rl << 1 | ll << 2 | ur << 3 | rr << 4 | lr << 5);
}

// The inputs that repeat a run under a deal. Mirrored, the left heir starts where the right one
// did, seen in the mirror: it takes the right hand's inputs with left and right turned round.
// Swapped, each heir starts where the other did: the hands exchange inputs. Both: each heir runs
// its own route mirrored.
uint8_t deal_bits(uint8_t v, Deal d) {
    const int ul = bit(v, 0), rl = bit(v, 1), ll = bit(v, 2), ur = bit(v, 3), rr = bit(v, 4),
              lr = bit(v, 5);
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

Replay dealt(const Replay& r, Deal d) {
    Replay out = r;
    for (ReplayStep& s : out.steps) {
        s.held = deal_bits(s.held, d);
        s.fresh = deal_bits(s.fresh, d);
    }
    return out;
}

// A level's own replay for a deal when one is committed (<name>.<deal>.replay), else its plain
// replay with the inputs dealt.
Result<Replay> replay_for(const std::string& name, Deal d) {
    const fs::path own = LEVELS / (name + "." + deal_name(d) + ".replay");
    if (d != Deal::Plain && fs::exists(own)) return Replay::load(own);
    Result<Replay> plain = Replay::load(LEVELS / (name + ".replay"));
    if (!plain) return plain;
    return Result<Replay>::ok(dealt(*plain, d));
}

class LevelReplays : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        Global::get().set_data_dir(STAFFBOUND_SOURCE_DIR);
    }
    void TearDown() override {
        Global::get().player_charas = {};
        Global::get().set_data_dir(ResourceCache::find_data_dir({}));
        reset_scene_registry();
    }

    // Plays `replay` on level `index` dealt `d`; the frame of the meeting, 0 when they never met.
    uint64_t play(int index, Replay replay, Deal d) {
        sb::log::Capture quiet;  // the save store's lines are no news here
        TempFolder folder;
        SaveLoadConfig config;
        config.executable_dir = folder.path();
        config.user_data_dir = folder.path();
        config.system_locale = [] { return std::string("en"); };
        SceneTree tree;
        MainScene* main = build_main_scene(tree, std::move(config));
        auto& input = InputMap::of(tree);
        for (const char* a : REPLAY_ACTIONS)
            if (!input.has_action(a)) input.add_action(a);
        LevelLoader* loader = main->level_loader.get();
        const bool mirror = d == Deal::Mirror || d == Deal::Both;
        const bool swap = d == Deal::Swap || d == Deal::Both;
        loader->load_single_level_options(index, WHEN_WINNING_NEXT,
                                          mirror ? MODIFIER_ON : MODIFIER_OFF,
                                          swap ? MODIFIER_ON : MODIFIER_OFF);
        loader->load_level();
        if (!loader->current_level_instance.get()) {
            ADD_FAILURE() << "level " << index << " did not load: " << quiet.text();
            return 0;
        }
        auto session = ReplaySession::play(tree, std::move(replay));
        for (int f = 0; f < MAX_FRAMES && !session->finished(); ++f) {
            tree.iteration(SceneTree::PHYSICS_DELTA);
            session->after_frame();
        }
        return session->won_at_frame();
    }
};

struct DealCase {
    int level;
    Deal deal;
};

class CommittedReplay : public LevelReplays, public ::testing::WithParamInterface<DealCase> {};

TEST_P(CommittedReplay, Wins) {
    const int index = GetParam().level;
    const std::string name = level_names()[static_cast<size_t>(index)];
    Result<Replay> replay = replay_for(name, GetParam().deal);
    ASSERT_TRUE(replay) << replay.error();
    EXPECT_EQ(replay->level, index) << "the replay names another level";
    EXPECT_GT(play(index, *replay, GetParam().deal), 0u)
        << name << " " << deal_name(GetParam().deal);
}

std::vector<DealCase> every_level_every_deal() {
    std::vector<DealCase> cases;
    for (int i = 0; i < AUTHORED_LEVELS; ++i)
        for (Deal d : {Deal::Plain, Deal::Mirror, Deal::Swap, Deal::Both}) cases.push_back({i, d});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, CommittedReplay, ::testing::ValuesIn(every_level_every_deal()),
                         [](const ::testing::TestParamInfo<DealCase>& info) {
                             return level_names()[static_cast<size_t>(info.param.level)] + "_" +
                                    deal_name(info.param.deal);
                         });

// The replay with one action's press (or release) at `step` moved by `delta` steps; empty when
// the move would leave the replay.
std::optional<Replay> shifted(const Replay& r, int action, size_t step, bool press, int delta) {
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
Replay shifted_all(const Replay& r, int press_delta, int release_delta) {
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

class ForgivingLevel : public LevelReplays, public ::testing::WithParamInterface<int> {};

// A beginner presses a little early or late: no win in levels 1 to 5 hangs on a single step.
TEST_P(ForgivingLevel, WinsWithAnyPressOrReleaseOneStepOff) {
    const int index = GetParam();
    const std::string name = level_names()[static_cast<size_t>(index)];
    Result<Replay> replay = Replay::load(LEVELS / (name + ".replay"));
    ASSERT_TRUE(replay) << replay.error();
    ASSERT_GT(play(index, *replay, Deal::Plain), 0u);
    int tried = 0;
    for (int a = 0; a < static_cast<int>(REPLAY_ACTIONS.size()); ++a) {
        bool before = false;
        for (size_t i = 0; i <= replay->steps.size(); ++i) {
            const bool now = i < replay->steps.size() && (replay->steps[i].held >> a & 1);
            if (now != before) {
                for (int delta : {-1, 1}) {
                    auto variant = shifted(*replay, a, i, now, delta);
                    if (!variant) continue;
                    ++tried;
                    EXPECT_GT(play(index, *variant, Deal::Plain), 0u)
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
    for (auto [press, release] :
         {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
        EXPECT_GT(play(index, shifted_all(*replay, press, release), Deal::Plain), 0u)
            << name << ": every press moved by " << press << ", every release by " << release;
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, ForgivingLevel, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return level_names()[static_cast<size_t>(info.param)];
                         });

// A level is a route: heirs that only run at each other (or away from each other, or stand still)
// must never meet, or the level is won without being played.
TEST_F(LevelReplays, NoLevelIsWonWithoutItsRoute) {
    const uint8_t in = pack(0, 1, 0, 0, 0, 1), out = pack(0, 0, 1, 0, 1, 0);
    for (int index = 0; index < AUTHORED_LEVELS; ++index) {
        for (uint8_t held : {in, out, uint8_t{0}}) {
            Replay r;
            r.level = index;
            r.steps.assign(400, ReplayStep{held, 0});
            r.steps[0] = {};
            r.steps[1].fresh = held;
            EXPECT_EQ(play(index, r, Deal::Plain), 0u)
                << level_names()[static_cast<size_t>(index)] << " is won by "
                << (held == in    ? "running at each other"
                    : held == out ? "running apart"
                                  : "standing still");
        }
    }
}

// The deals themselves: a replay that only wins with the right inputs proves that the mapping is
// not the identity (a level built so that any input wins would prove nothing).
TEST_F(LevelReplays, TheDealtInputsMatterOnAnAsymmetricLevel) {
    const int index = 5;  // different_paths: the heirs' routes differ
    Result<Replay> replay = Replay::load(LEVELS / (std::string(level_names()[index]) + ".replay"));
    ASSERT_TRUE(replay) << replay.error();
    EXPECT_GT(play(index, dealt(*replay, Deal::Swap), Deal::Swap), 0u);
    EXPECT_EQ(play(index, *replay, Deal::Swap), 0u)
        << "the plain inputs should not win the swapped level";
}

}  // namespace
}  // namespace sb::game::testing
