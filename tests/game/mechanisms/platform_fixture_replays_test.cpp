// The platform fixture levels (tests/fixtures/platforms, made by make_maps.py there) are each won
// by their committed replay, whose `map` line names the fixture, plain, mirrored, swapped and both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/flow/replay_session.hpp"
#include "game/persistence/save_load.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/replay.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"

namespace sb::game::testing {
namespace {

namespace fs = std::filesystem;

// Plays recorded inputs through the real main scene and level loader, and requires a win on each
// fixture map under four arrangements of the two hands. The parameter list pairs maps with deals;
// a case loads its replay, rewrites the input bits for the deal, registers the fixture map as the
// level's scene and loads it with matching modifiers. The session then advances together with the
// tree until it finishes or the frame limit is reached. A separate test covers how the replay's
// map line is parsed and written back.
const fs::path PLATFORM_FIXTURES = fs::path(SB_FIXTURES_DIR) / "platforms";
// Twenty seconds of steps. A replay that goes astray ends here as a failed win check instead of
// running on.
constexpr int PLATFORM_REPLAY_FRAMES = 60 * 20;

enum class PlatformDeal { Plain, Mirror, Swap, Both };

// The inputs that repeat a run under a deal (as the level replays map them): mirrored, each hand
// takes the other's inputs with left and right turned round; swapped, the hands exchange inputs;
// both, each hand keeps its own, turned round. Bits: up_l right_l left_l up_r right_r left_r.
uint8_t platform_deal_bits(uint8_t v, PlatformDeal d) {
    // b reads one input bit and pack puts six back in the order up_l, right_l, left_l, up_r,
    // right_r, left_r. An argument's place is the new bit, its index the old one.
    auto b = [v](int i) { return (v >> i) & 1; };
    auto pack = [](int ul, int rl, int ll, int ur, int rr, int lr) {
        return static_cast<uint8_t>(ul | rl << 1 | ll << 2 | ur << 3 | rr << 4 | lr << 5);
    };
    // With right_l alone held, v = 2: Mirror gives left_r (32), Swap gives right_r (16) and Both
    // gives left_l (4). Applying a deal twice restores the six bits, and Both equals Mirror after
    // Swap.
    switch (d) {
        case PlatformDeal::Plain:
            return v;
        case PlatformDeal::Mirror:
            return pack(b(3), b(5), b(4), b(0), b(2), b(1));
        case PlatformDeal::Swap:
            return pack(b(3), b(4), b(5), b(0), b(1), b(2));
        case PlatformDeal::Both:
            return pack(b(0), b(2), b(1), b(3), b(5), b(4));
    }
    return v;
}

struct FixtureCase {
    const char* map;
    PlatformDeal deal;
    const char* deal_name;
};

class PlatformFixtureReplay : public ::testing::TestWithParam<FixtureCase> {
  protected:
    // The globals and the scene registry outlive a test, so each case starts them afresh. The data
    // folder becomes the source tree because the replays name their maps relative to it.
    void SetUp() override {
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        Global::get().set_data_dir(STAFFBOUND_SOURCE_DIR);
    }
    void TearDown() override {
        // The scene tree was local to the test body and is gone by now, so the global handles to
        // its players are dropped as well.
        Global::get().player_charas = {};
        Global::get().set_data_dir(ResourceCache::find_data_dir({}));
        reset_scene_registry();
    }
};

TEST_P(PlatformFixtureReplay, Wins) {
    const FixtureCase& c = GetParam();
    Result<Replay> loaded = Replay::load(PLATFORM_FIXTURES / (std::string(c.map) + ".replay"));
    ASSERT_TRUE(loaded) << loaded.error();
    Replay replay = *loaded;
    ASSERT_TRUE(replay.level && replay.map);
    // Catches a replay that was copied from another fixture and still names that one's map.
    EXPECT_EQ(*replay.map, "tests/fixtures/platforms/" + std::string(c.map) + ".tmx");
    // Held and freshly pressed inputs are mapped alike; otherwise a press would be reported for
    // one key and its hold for another.
    for (ReplayStep& s : replay.steps) {
        s.held = platform_deal_bits(s.held, c.deal);
        s.fresh = platform_deal_bits(s.fresh, c.deal);
    }
    const std::string scene = level_scene_path(*replay.level);
    const std::string map = *replay.map;
    // The loader is asked for a level by number and looks up that level's scene path. Registering
    // the fixture under this path makes it load the fixture map, so it has to happen before
    // load_level. The strings are captured by value and do not depend on the replay, which is
    // moved away later.
    register_scene(scene, [scene, map] { return instantiate_level_map(scene, map); });

    // Keeps the log so that a level that fails to load can report why.
    sb::log::Capture lines;
    TempFolder folder;
    SaveLoadConfig config;
    // Saves and settings go to a temporary folder and the locale is fixed, so the player's own
    // files and the machine's language cannot change a run.
    config.executable_dir = folder.path();
    config.user_data_dir = folder.path();
    config.system_locale = [] { return std::string("en"); };
    SceneTree tree;
    MainScene* main = build_main_scene(tree, std::move(config));
    auto& input = InputMap::of(tree);
    for (const char* a : REPLAY_ACTIONS)
        if (!input.has_action(a)) input.add_action(a);
    LevelLoader* loader = main->level_loader.get();
    // Both turns on the two modifiers together. They have to agree with the remapped inputs, or
    // the hands would steer the wrong characters.
    const bool mirror = c.deal == PlatformDeal::Mirror || c.deal == PlatformDeal::Both;
    const bool swap = c.deal == PlatformDeal::Swap || c.deal == PlatformDeal::Both;
    loader->load_single_level_options(*replay.level, WHEN_WINNING_NEXT,
                                      mirror ? MODIFIER_ON : MODIFIER_OFF,
                                      swap ? MODIFIER_ON : MODIFIER_OFF);
    loader->load_level();
    ASSERT_NE(loader->current_level_instance.get(), nullptr) << lines.text();
    // Takes over the replay, so its level and map are read before this point. Playback begins
    // after the level is loaded and before the first step.
    auto session = ReplaySession::play(tree, std::move(replay));
    const bool trace = std::getenv("SB_PLATFORM_TRACE") != nullptr;
    // One physics step, then the session's turn, so that it sees the result of the step just made.
    for (int f = 0; f < PLATFORM_REPLAY_FRAMES && !session->finished(); ++f) {
        tree.iteration(SceneTree::PHYSICS_DELTA);
        session->after_frame();
        if (trace && f % 10 == 0)
            for (int i = 0; i < 2; ++i)
                if (PlayerChara* p = Global::get().player_charas[static_cast<size_t>(i)].get())
                    std::printf("f %d %c %.1f %.1f %s%s\n", f, i ? 'R' : 'L',
                                p->global_position().x, p->global_position().y,
                                p->is_on_floor() ? "g" : "a", p->is_dead() ? " dead" : "");
    }
    // Stays 0 when the inputs run out or the frame limit is reached without a win.
    EXPECT_GT(session->won_at_frame(), 0u) << c.map << " " << c.deal_name;
}

// Six maps under four deals make 24 cases. The names are string literals, so the stored pointers
// stay valid for the whole run.
std::vector<FixtureCase> platform_fixture_cases() {
    std::vector<FixtureCase> cases;
    for (const char* map : {"platforms_moving", "platforms_moving_v", "platforms_crumbling",
                            "platforms_glass", "platforms_trampoline", "platforms_piston"})
        for (auto [deal, name] :
             {std::pair{PlatformDeal::Plain, "plain"}, std::pair{PlatformDeal::Mirror, "mirror"},
              std::pair{PlatformDeal::Swap, "swap"}, std::pair{PlatformDeal::Both, "both"}})
            cases.push_back({map, deal, name});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PlatformFixtureReplay,
                         ::testing::ValuesIn(platform_fixture_cases()),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) {
                             // Test names may hold just letters, digits and underscores and must
                             // be unique, hence map and deal joined, as in platforms_glass_mirror.
                             return std::string(info.param.map) + "_" + info.param.deal_name;
                         });

}  // namespace
}  // namespace sb::game::testing

namespace sb::game::testing {
namespace {

// The `map` line: kept through a save, and only a path inside the data folder.
TEST(ReplayMapLine, ReadWrittenAndKeptInsideTheDataFolder) {
    struct Case {
        const char* line;
        const char* map;  // nullptr: refused
    };
    // The refused lines are an absolute path, one that climbs out at once, one that climbs out
    // after entering a folder (scenes/.. cancels out and the second .. leaves), and an empty one.
    const Case cases[] = {
        {"map tests/fixtures/platforms/platforms_glass.tmx",
         "tests/fixtures/platforms/platforms_glass.tmx"},
        {"map /etc/passwd", nullptr},
        {"map ../outside.tmx", nullptr},
        {"map scenes/../../x.tmx", nullptr},
        {"map ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The smallest replay around the line under test: header, level, map and a single step,
        // which is why one step is expected after the round trip.
        Result<Replay> r =
            Replay::parse(std::string("staffbound replay 1\nlevel 5\n") + c.line + "\n-\n");
        if (!c.map) {
            EXPECT_FALSE(r);
            // A refused line leaves no replay to look into.
            continue;
        }
        ASSERT_TRUE(r) << r.error();
        ASSERT_TRUE(r->map);
        EXPECT_EQ(*r->map, c.map);
        Result<Replay> again = Replay::parse(r->to_text());
        ASSERT_TRUE(again) << again.error();
        EXPECT_EQ(again->map, r->map);
        EXPECT_EQ(again->steps.size(), 1u);
    }
}

}  // namespace
}  // namespace sb::game::testing
