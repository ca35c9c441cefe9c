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
#include "tests/game/levels/authored_levels.hpp"
#include "tests/game/replay_deals.hpp"

namespace sb::game::testing {
namespace {

namespace fs = std::filesystem;

const fs::path LEVELS = fs::path(STAFFBOUND_SOURCE_DIR) / "scenes" / "levels";
// Longest a replay may take: the longest time limit of these levels.
constexpr int MAX_FRAMES = 60 * 30;

// Bits of REPLAY_ACTIONS: up_l right_l left_l up_r right_r left_r.
uint8_t pack(int ul, int rl, int ll, int ur, int rr, int lr) {
    return static_cast<uint8_t>(ul | rl << 1 | ll << 2 | ur << 3 | rr << 4 | lr << 5);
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
    void SetUp() override { enter_replay_world(); }
    void TearDown() override { leave_replay_world(); }

    // Plays `replay` on level `index` dealt `d`; the frame of the meeting, 0 when they never met.
    uint64_t play(int index, Replay replay, Deal d) {
        return play_dealt_replay(std::move(replay), index, d, MAX_FRAMES);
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
    for (int i : authored_levels())
        for (Deal d : EVERY_DEAL) cases.push_back({i, d});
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
    for (int index : authored_levels()) {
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
