// Every fixture level of the mechanisms (tests/fixtures/mechanisms/<name>.tmx) is won by its
// committed replay, whose `map` line names the fixture, in each of the four ways a level can be
// dealt: plain, mirrored, swapped and both. The fixtures are symmetric, so one run of inputs,
// dealt as the modifiers move the heirs, wins all four.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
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
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"

namespace sb::game::testing {
namespace {

namespace fs = std::filesystem;

const fs::path FIXTURE_LEVELS =
    fs::path(STAFFBOUND_SOURCE_DIR) / "tests" / "fixtures" / "mechanisms";
constexpr int FIXTURE_MAX_FRAMES = 60 * 20;

struct FixtureDeal {
    std::string name;
    bool mirror, swap;
};

// Bits: up_l right_l left_l up_r right_r left_r. Mirrored, the left heir starts where the right
// one did, seen in the mirror; swapped, the hands exchange inputs; both, each runs its own route
// mirrored.
uint8_t fixture_deal_bits(uint8_t v, bool mirror, bool swap) {
    auto b = [v](int i) { return (v >> i) & 1; };
    auto pack = [](int ul, int rl, int ll, int ur, int rr, int lr) {
        return static_cast<uint8_t>(ul | rl << 1 | ll << 2 | ur << 3 | rr << 4 | lr << 5);
    };
    if (mirror && swap) return pack(b(0), b(2), b(1), b(3), b(5), b(4));
    if (mirror) return pack(b(3), b(5), b(4), b(0), b(2), b(1));
    if (swap) return pack(b(3), b(4), b(5), b(0), b(1), b(2));
    return v;
}

std::vector<FixtureDeal> fixture_cases() {
    std::vector<FixtureDeal> out;
    if (!fs::exists(FIXTURE_LEVELS)) return out;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(FIXTURE_LEVELS))
        if (e.path().extension() == ".replay") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        for (auto [deal, m, s] :
             {std::tuple{"plain", false, false}, std::tuple{"mirror", true, false},
              std::tuple{"swap", false, true}, std::tuple{"both", true, true}})
            out.push_back({n + "_" + deal, m, s});
    return out;
}

class FixtureReplay : public ::testing::TestWithParam<FixtureDeal> {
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
};

TEST_P(FixtureReplay, Wins) {
    const FixtureDeal& d = GetParam();
    const std::string name = d.name.substr(0, d.name.rfind('_'));
    Result<Replay> replay = Replay::load(FIXTURE_LEVELS / (name + ".replay"));
    ASSERT_TRUE(replay) << replay.error();
    ASSERT_TRUE(replay->map && replay->level) << "a fixture replay names its level and its map";
    EXPECT_EQ(*replay->map, "tests/fixtures/mechanisms/" + name + ".tmx");
    for (ReplayStep& s : replay->steps) {
        s.held = fixture_deal_bits(s.held, d.mirror, d.swap);
        s.fresh = fixture_deal_bits(s.fresh, d.mirror, d.swap);
    }
    log::Capture quiet;
    TempFolder folder;
    SaveLoadConfig config;
    config.executable_dir = folder.path();
    config.user_data_dir = folder.path();
    config.system_locale = [] { return std::string("en"); };
    prepare_replay(*replay, *replay->level);
    SceneTree tree;
    MainScene* main = build_main_scene(tree, std::move(config));
    auto& input = InputMap::of(tree);
    for (const char* a : REPLAY_ACTIONS)
        if (!input.has_action(a)) input.add_action(a);
    LevelLoader* loader = main->level_loader.get();
    loader->load_single_level_options(*replay->level, WHEN_WINNING_NEXT,
                                      d.mirror ? MODIFIER_ON : MODIFIER_OFF,
                                      d.swap ? MODIFIER_ON : MODIFIER_OFF);
    loader->load_level();
    ASSERT_NE(loader->current_level_instance.get(), nullptr) << quiet.text();
    auto session = ReplaySession::play(tree, std::move(*replay));
    for (int f = 0; f < FIXTURE_MAX_FRAMES && !session->finished(); ++f) {
        tree.iteration(SceneTree::PHYSICS_DELTA);
        session->after_frame();
    }
    EXPECT_GT(session->won_at_frame(), 0u) << d.name << ": " << quiet.text();
}

INSTANTIATE_TEST_SUITE_P(Mechanisms, FixtureReplay, ::testing::ValuesIn(fixture_cases()),
                         [](const ::testing::TestParamInfo<FixtureDeal>& i) {
                             return i.param.name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FixtureReplay);

}  // namespace
}  // namespace sb::game::testing
