// Fair timing from level 16 on: every committed replay still wins with any press or release moved
// one fixed step earlier or later, and with every press or every release moved at once. Run in the
// desktop binary only, and not under the sanitizers, where it would cost more than it finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/player/replay.hpp"
#include "game/state/level_loader_rules.hpp"
#include "tests/game/levels/authored_levels.hpp"
#include "tests/game/replay_deals.hpp"

namespace sb::game::testing {
namespace {

constexpr int FAIR_TIMING_MAX_FRAMES = 60 * 30;

std::vector<int> later_levels() {
    std::vector<int> out;
    for (int i : authored_levels())
        if (i >= FIRST_AUTHORED_LEVELS && i != FINAL_LEVEL) out.push_back(i);
    return out;
}

class FairTiming : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { enter_replay_world(); }
    void TearDown() override { leave_replay_world(); }
};

TEST_P(FairTiming, WinsWithAnyPressOrReleaseOneStepOff) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "hundreds of whole runs: the plain build holds this";
#endif
    const int index = GetParam();
    const std::string name = level_names()[static_cast<size_t>(index)];
    Result<Replay> replay = Replay::load(std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "scenes" /
                                         "levels" / (name + ".replay"));
    ASSERT_TRUE(replay) << replay.error();
    ASSERT_GT(play_dealt_replay(*replay, index, Deal::Plain, FAIR_TIMING_MAX_FRAMES), 0u);
    expect_wins_one_step_off(index, *replay, FAIR_TIMING_MAX_FRAMES, false);
}

INSTANTIATE_TEST_SUITE_P(Levels, FairTiming, ::testing::ValuesIn(later_levels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return level_names()[static_cast<size_t>(info.param)];
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FairTiming);

}  // namespace
}  // namespace sb::game::testing
