// The achievements table, its conditions, extra time, and the hand-over to the store client.
#include <gtest/gtest.h>

#include <set>

#include "../persistence/save_test_support.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/persistence/achievements.hpp"
#include "game/state/steam_manager.hpp"

namespace sb::game::testing {
namespace {

// The table holds the 21 levels that grant an achievement; with the four story names checked at
// the end that makes the 25 of the title. A new achievement has to be added here and in the count
// together.
TEST(Achievements, TwentyFiveDistinctNamesAndTheLevelsThatGrantThem) {
    const std::map<int, std::string> expected = {
        {1, "symmetrical"},
        {6, "wooden_platform"},
        {11, "spikes"},
        {16, "sandstone"},
        {21, "glass"},
        {24, "springboard"},
        {27, "bellows"},
        {31, "spike_ball"},
        {36, "switch"},
        {41, "moving_platform"},
        {46, "button"},
        {51, "spiked_pendulum"},
        {56, "box"},
        {61, "smasher"},
        {66, "fireball"},
        {71, "quantum_platform"},
        {76, "directional_block"},
        {81, "toggle_platform"},
        {86, "swapper"},
        {91, "final_stretch"},
        {100, "dungeon_master"},
    };
    // The walk starts below the first level and ends past 100, so it also covers the gaps: level
    // 2, for example, is not in the table and must give an empty result, not the nearest name.
    for (int level = -1; level <= 102; ++level) {
        auto key = level_achievement(level);
        auto it = expected.find(level);
        if (it == expected.end())
            EXPECT_FALSE(key) << level;
        else
            EXPECT_EQ(key.value_or(""), it->second) << level;
    }
    // The set drops repeats, so a size of 25 shows that no name is listed twice as well as how
    // many there are.
    std::set<std::string_view> names(achievement_names().begin(), achievement_names().end());
    EXPECT_EQ(names.size(), 25u);
    for (auto story : {"twinhand", "speedrun", "retries", "randomizer"})
        EXPECT_TRUE(names.count(story));
    EXPECT_FALSE(is_achievement_name("win_everything"));
}

TEST(Achievements, StoryConditions) {
    // The rows sit on the edges of each condition. Either time at 1800.0 or below earns
    // "speedrun", so 1800.01 must stand in both to lose it. 300 retries still earn "retries" and
    // 301 do not. "randomizer" needs the last two values to be 1 and 2; 1 with 1, or 0 with 2, is
    // not enough.
    struct Case {
        FinishedRun run;
        std::set<std::string_view> earned;
    };
    const Case cases[] = {
        {{1800.0, 5000.0, 0, 0, 0}, {"twinhand", "speedrun", "retries"}},
        {{1800.01, 1800.0, 0, 0, 0}, {"twinhand", "speedrun", "retries"}},
        {{1800.01, 1800.01, 300, 0, 0}, {"twinhand", "retries"}},
        {{9000.0, 9000.0, 301, 0, 0}, {"twinhand"}},
        {{9000.0, 9000.0, 301, 1, 2}, {"twinhand", "randomizer"}},
        {{9000.0, 9000.0, 301, 1, 1}, {"twinhand"}},
        {{9000.0, 9000.0, 301, 0, 2}, {"twinhand"}},
    };
    for (const auto& c : cases) {
        // Both sides are compared as sets, so the order in which the conditions are tested does
        // not matter here.
        auto earned = beat_game_achievements_earned(c.run);
        EXPECT_EQ(std::set<std::string_view>(earned.begin(), earned.end()), c.earned)
            << c.run.normal_time << " " << c.run.speedrun_time << " " << c.run.retry_count;
    }
}

TEST(Achievements, ExtraTimeBlocksEveryOne) {
    Achievements a;
    EXPECT_FALSE(add_level_achievement(a, 1, 10));
    EXPECT_FALSE(add_beat_game_achievements(a, FinishedRun{}, 100));
    // A refusal must also leave the record untouched; a false return after a partial change would
    // pass the two lines above.
    EXPECT_EQ(a, Achievements{});
    EXPECT_TRUE(add_level_achievement(a, 1, 0));
    EXPECT_FALSE(add_level_achievement(a, 1, 0));  // already held
    EXPECT_FALSE(add_level_achievement(a, 2, 0));  // no achievement for this level

    FlagsScope flags;
    StoreFolders f;
    auto store = f.started();
    // The grant functions take no extra time argument; they see it through the global state,
    // unlike the add functions above.
    Global::get().extra_time = 25;
    EXPECT_FALSE(grant_level_achievement(*store, 1));
    // Story mode is switched on so that only the extra time can cause the refusal below; in levels
    // mode the story achievements are refused anyway.
    Global::get().in_story_mode = true;
    EXPECT_FALSE(grant_beat_game_achievements(*store, FinishedRun{}));
    EXPECT_EQ(read_dict(f.portable())["achievements"], Value::object());
}

TEST(Achievements, GrantingStoresReloadsAndNeedsTheStoryForTheStoryOnes) {
    FlagsScope flags;
    StoreFolders f;
    auto store = f.started();
    EXPECT_TRUE(grant_level_achievement(*store, 1));
    EXPECT_TRUE(grant_level_achievement(*store, 56));
    EXPECT_FALSE(grant_level_achievement(*store, 56));
    Value expected = {{"symmetrical", true}, {"box", true}};
    // One grant has to show in three places: the portable file, the shared file and the data the
    // store has loaded. Box is there once although level 56 was granted twice.
    EXPECT_EQ(read_dict(f.portable())["achievements"], expected);
    EXPECT_EQ(read_dict(f.shared())["achievements"], expected);
    EXPECT_EQ(store->get_loaded_data()["achievements"], expected);

    EXPECT_FALSE(grant_beat_game_achievements(*store, FinishedRun{}));  // levels mode
    Global::get().in_story_mode = true;
    // Times of 100.0, no retries and the pair 1 and 2 meet every story condition, so four names
    // join the two level ones and the record holds 6.
    EXPECT_TRUE(grant_beat_game_achievements(*store, FinishedRun{100.0, 100.0, 0, 1, 2}));
    EXPECT_EQ(store->get_loaded_data()["achievements"].size(), 6u);
}

TEST(Achievements, SteamBuildsHandEveryHeldAchievementToTheClient) {
    FlagsScope flags(false, true);
    StoreFolders f;
    SceneTree tree;
    auto fake = std::make_unique<FakeSteamClient>();
    // The raw pointer is taken before the move, as the unique pointer is empty afterwards and the
    // fake is read again below.
    FakeSteamClient* client = fake.get();
    auto* bridge = tree.root()->add<SteamManager>(std::move(fake), "4242");
    ASSERT_TRUE(bridge->is_initialized());
    auto store = f.started();
    EXPECT_TRUE(grant_level_achievement(*store, 6));
    EXPECT_TRUE(grant_level_achievement(*store, 11));
    // Each successful grant hands over all that is held, not just the new name: the first sends
    // one, the second sends both, so "wooden_platform" appears twice.
    EXPECT_EQ(client->achievements_set,
              (std::vector<std::string>{"wooden_platform", "wooden_platform", "spikes"}));
    // The count follows the names handed over, 1 + 2 = 3; one store per grant would give 2.
    EXPECT_EQ(client->stats_stored, 3);
}

TEST(Achievements, TheStoreHandsStoredAchievementsOverAtStartOnSteamBuildsOnly) {
    for (bool steam : {false, true}) {
        FlagsScope flags(false, steam);
        StoreFolders f;
        // The achievements are planted in the file this build reads: the Steam one or the portable
        // one.
        write_dict(
            steam ? f.steam() : f.portable(),
            {{"default_save_file", 1}, {"achievements", {{"glass", true}, {"bellows", true}}}});
        SceneTree tree;
        auto fake = std::make_unique<FakeSteamClient>();
        FakeSteamClient* client = fake.get();
        auto* bridge = tree.root()->add<SteamManager>(std::move(fake));
        if (!steam) bridge->initialize_steam();  // even a live bridge is not used off Steam
        log::Capture cap;
        auto* store = tree.root()->add<SaveLoad>(f.config());
        // The bridge is attached after the store has joined the tree. That is early enough because
        // the hand-over waits for the first iteration below.
        store->steam_manager = bridge;
        EXPECT_TRUE(client->achievements_set.empty());  // deferred until the scene has started
        tree.iteration(SceneTree::PHYSICS_DELTA);
        if (steam) {
            // The names come in the order of the stored record; sorting by name would put
            // "bellows" first.
            EXPECT_EQ(client->achievements_set, (std::vector<std::string>{"glass", "bellows"}));
            EXPECT_TRUE(
                cap.contains("unlocked achievement: glass\nunlocked achievement: bellows\n"));
        } else {
            EXPECT_TRUE(client->achievements_set.empty());
            EXPECT_FALSE(cap.contains("unlocked achievement"));
        }
    }
}

}  // namespace
}  // namespace sb::game::testing
