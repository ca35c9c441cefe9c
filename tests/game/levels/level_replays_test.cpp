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

class ForgivingLevel : public LevelReplays, public ::testing::WithParamInterface<int> {};

// A beginner presses a little early or late: no win in levels 1 to 5 hangs on a single step.
TEST_P(ForgivingLevel, WinsWithAnyPressOrReleaseOneStepOff) {
    const int index = GetParam();
    const std::string name = level_names()[static_cast<size_t>(index)];
    Result<Replay> replay = Replay::load(LEVELS / (name + ".replay"));
    ASSERT_TRUE(replay) << replay.error();
    ASSERT_GT(play(index, *replay, Deal::Plain), 0u);
    expect_wins_one_step_off(index, *replay, MAX_FRAMES, true);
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
