// Every fixture level of the mechanisms and platforms (tests/fixtures/mechanisms/<name>.tmx and
// tests/fixtures/platforms/<name>.tmx) is won by its committed replay, whose `map` line names the
// fixture, in each of the four ways a level can be dealt: plain, mirrored, swapped and both. The
// fixtures are symmetric, so one run of inputs, dealt as the modifiers move the heirs, wins all
// four.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resource/resource_cache.hpp"
#include "game/player/replay.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"
#include "tests/game/replay_deals.hpp"

namespace sb::game::testing {
namespace {

namespace fs = std::filesystem;

const fs::path FIXTURES_ROOT = fs::path(STAFFBOUND_SOURCE_DIR) / "tests" / "fixtures";
constexpr int FIXTURE_MAX_FRAMES = 60 * 20;

struct FixtureDeal {
    std::string folder;  // under tests/fixtures
    std::string name;
    Deal deal;
};

std::vector<FixtureDeal> fixture_cases() {
    std::vector<FixtureDeal> out;
    for (const char* folder : {"mechanisms", "platforms"}) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(FIXTURES_ROOT / folder))
            if (e.path().extension() == ".replay") names.push_back(e.path().stem().string());
        std::sort(names.begin(), names.end());
        for (const std::string& n : names)
            for (Deal d : EVERY_DEAL) out.push_back({folder, n, d});
    }
    return out;
}

class FixtureReplay : public ::testing::TestWithParam<FixtureDeal> {
  protected:
    void SetUp() override { enter_replay_world(); }
    void TearDown() override { leave_replay_world(); }
};

TEST_P(FixtureReplay, Wins) {
    const FixtureDeal& c = GetParam();
    Result<Replay> replay = Replay::load(FIXTURES_ROOT / c.folder / (c.name + ".replay"));
    ASSERT_TRUE(replay) << replay.error();
    ASSERT_TRUE(replay->map && replay->level) << "a fixture replay names its level and its map";
    EXPECT_EQ(*replay->map, "tests/fixtures/" + c.folder + "/" + c.name + ".tmx");
    EXPECT_GT(play_dealt_replay(dealt(*replay, c.deal), *replay->level, c.deal, FIXTURE_MAX_FRAMES),
              0u)
        << c.name << " " << deal_name(c.deal);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureReplay, ::testing::ValuesIn(fixture_cases()),
                         [](const ::testing::TestParamInfo<FixtureDeal>& i) {
                             return i.param.name + "_" + deal_name(i.param.deal);
                         });

}  // namespace
}  // namespace sb::game::testing
