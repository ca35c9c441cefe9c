/*
 * Plays story records and single levels through the loader and checks what comes out in the run
 * clocks, the save records and the achievements. A story test builds a record with story(), hands
 * it over with load_story under a save file number, then calls load_level and runs one frame,
 * because the level enters the tree only when the frame ends. After that next_level(false) stands
 * for a win and next_level(true) for a skip. Results are read back from the save data, the
 * loader's run statistics and Global. A win may leave a counter screen running, so tests that go
 * on to another level first let it finish.
 */
#include <algorithm>

#include "game/state/steam_manager.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"

namespace sb::game::testing {
namespace {

using ProgressTest = LoaderWorld;

// Gives a fresh story record with the entries of extra laid over it: a key already there is
// replaced, a new one such as "order" is added. The default "cutscenes" value of 1 means off, so a
// win is not followed by a cutscene unless a test sets it to 0.
Record story(Record extra = Record::object()) {
    Record r = {{"level", 0},     {"retries", 0},   {"time", 0.0},           {"speedrun_time", 0.0},
                {"ended", false}, {"cutscenes", 1}, {"intro_cutscene", true}};
    for (auto& [k, v] : extra.items()) r[k] = v;
    return r;
}

TEST_F(ProgressTest, StoryEntryTakesTheRecordAndStartsBothClocks) {
    load_story(3, story({{"level", 12},
                         {"retries", 40},
                         {"time", 100.0},
                         {"speedrun_time", 90.0},
                         {"extra_time", 30},
                         {"speedrun_timer", 1}}));
    Global& global = Global::get();
    EXPECT_TRUE(global.in_story_mode);
    EXPECT_TRUE(global.speedrun_mode);
    EXPECT_FALSE(global.speedrun_pausable);
    EXPECT_EQ(global.extra_time, 30);
    EXPECT_EQ(loader->get_retries_number_string(), "00040");
    // The clocks run even while the tree is paused (freezes, cutscenes, counter screens).
    tree.set_paused(true);
    // Sixty frames make one second, so 100 becomes 101 and 90 becomes 91.
    frames(60);
    EXPECT_NEAR(loader->get_normal_time(), 101.0, 1e-6);
    EXPECT_NEAR(loader->run_stats().speedrun_time, 91.0, 1e-6);
    EXPECT_NEAR(global.speedrun_time, 91.0, 1e-6);

    // Unloading has to clear both copies of the speedrun time, the one in Global and the one in
    // the run statistics.
    loader->unload_speedrun_timer();
    EXPECT_EQ(global.speedrun_time, 0.0);
    EXPECT_EQ(loader->run_stats().speedrun_time, 0.0);
}

TEST_F(ProgressTest, LevelsModeStartsNoClock) {
    loader->load_single_level_options(5, 0, 0, 0);
    // This second must leave no trace: the clock reads 1.0 at the end, not 2.0, because it starts
    // only with start_music_and_timer.
    frames(60);
    EXPECT_EQ(loader->get_normal_time(), 0.0);
    loader->start_music_and_timer();
    frames(60);
    EXPECT_NEAR(loader->run_stats().speedrun_time, 1.0, 1e-6);
}

TEST_F(ProgressTest, AStoryWinSavesTheRecordInEitherOrder) {
    for (int order : {0, 1}) {
        SCOPED_TRACE(order ? "random order" : "normal order");
        load_story(2, story({{"order", order}, {"retries", 7}}));
        loader->load_level();
        frames(1);
        loader->next_level(false);
        // Read straight after the win, without running a frame: the record is written by
        // next_level itself and does not wait for the counter screen.
        Record saved = save_load->get_loaded_data()["save_file_2"];
        EXPECT_EQ(saved["retries"], 7);
        if (order == 1) {
            EXPECT_EQ(saved["random_levels_index"], 1);
            EXPECT_EQ(saved["random_levels_order"].size(), 102u);
            // In random order the saved level is the one at the new position, not the old level
            // plus one.
            EXPECT_EQ(saved["level"], loader->random_levels_order[1]);
        } else {
            EXPECT_EQ(saved["level"], 1);
        }
        // Two seconds outlast the 1.8 s counter screen, so the first pass cannot load its next
        // level into the second.
        frames(60 * 2);
    }
}

TEST_F(ProgressTest, ExtraTimeMarksTheRunAndBlocksAchievements) {
    // Level 1 does have an achievement, granted for a win in levels mode below, so an empty list
    // here is due to the extra time.
    load_story(1, story({{"level", 1}, {"extra_time", 20}}));
    loader->load_level();
    frames(1);
    loader->next_level(false);
    Record saved = save_load->get_loaded_data()["save_file_1"];
    EXPECT_EQ(saved["used_accessibility"], true);
    EXPECT_EQ(saved["extra_time"], 20);
    EXPECT_TRUE(achievements().empty());

    // The achievements for beating the game are held back by extra time as well, not just those of
    // single levels.
    Global::get().extra_time = 20;
    loader->manage_beat_game_achievements();
    EXPECT_TRUE(achievements().empty());
}

TEST_F(ProgressTest, WinningALevelGrantsItsAchievementButSkippingDoesNot) {
    loader->load_single_level_options(1, 0, 0, 0);
    loader->load_level();
    frames(1);
    loader->next_level(false);
    EXPECT_EQ(achievements(), (Record{{"symmetrical", true}}));
    // The counter screen must end before the index is set by hand, or its own load would follow
    // later and replace level 6.
    frames(60 * 2);

    loader->level_index = 6;
    loader->load_level();
    frames(1);
    loader->next_level(true);  // the pause menu's next entry
    EXPECT_FALSE(achievements().contains("wooden_platform"));

    // Levels without an achievement add nothing.
    frames(1);
    // The skip led on to level 7. Winning that adds nothing, so the one entry left is still
    // "symmetrical".
    loader->next_level(false);
    EXPECT_EQ(achievements().size(), 1u);
}

TEST_F(ProgressTest, TheFinalStepOfTheStoryUnlocksTheFinalLevel) {
    // With cutscenes on, the ending cutscene follows instead of a counter screen.
    load_story(4, story({{"level", 100}, {"cutscenes", 0}}));
    loader->load_level();
    frames(1);
    loader->next_level(false);
    // Winning level 100 is enough to unlock 101; the final level itself has not been played yet.
    EXPECT_TRUE(save_load->is_last_level_unlocked());
    EXPECT_EQ(saved_record(4)["level"], 101);
    EXPECT_FALSE(loader->has_counter_screen());
    EXPECT_FALSE(loader->is_playing());
    EXPECT_EQ(menu->calls.back(), "cutscene 4 ending");
    EXPECT_EQ(achievements(), (Record{{"dungeon_master", true}}));

    // With cutscenes off the final level loads at once.
    load_story(5, story({{"level", 100}, {"cutscenes", 1}}));
    loader->load_level();
    frames(1);
    loader->next_level(false);
    // A single frame suffices because no counter screen stands between the two levels.
    frames(1);
    EXPECT_EQ(loader->level_loaded_index, 101);
    EXPECT_EQ(live_levels().size(), 1u);
}

TEST_F(ProgressTest, AFinishedSaveFileIsNotChangedAgain) {
    load_story(6, story({{"level", 101}, {"retries", 12}}));
    loader->load_level();
    frames(1);
    loader->save_ending();
    Record ended = saved_record(6);
    EXPECT_EQ(ended["ended"], true);
    EXPECT_EQ(ended["retries"], 12);

    // A reload followed by both kinds of save must leave the record equal to the copy taken when
    // the ending was first saved.
    loader->reset_level(true);
    frames(1);
    loader->save_ending();
    loader->save();
    EXPECT_EQ(saved_record(6), ended);
}

TEST_F(ProgressTest, BeatGameAchievementsReachTheStoreClientOnSteamBuilds) {
    Global::reinit(BuildFlags{false, true});
    auto client = std::make_unique<FakeSteamClient>();
    // The plain pointer is taken before the client moves into the bridge, so the test can still
    // see what the bridge sends to it.
    FakeSteamClient* fake = client.get();
    auto* bridge =
        tree.root()->add_child_typed(std::make_unique<SteamManager>(std::move(client), "1"));
    bridge->initialize_steam();
    ASSERT_TRUE(bridge->is_initialized());

    // A fixed seed gives the same order on each run. Position 101 is the last of the 102 and holds
    // the final level, which agrees with "level" in the record.
    Random random(9);
    load_story(1, story({{"level", 101},
                         {"retries", 301},
                         {"time", 2000.0},
                         {"speedrun_time", 1700.0},
                         {"order", 1},
                         {"random_levels_index", 101},
                         {"random_levels_order", draw_random_order(0, random)},
                         {"mirror", 2}}));
    loader->manage_beat_game_achievements();
    EXPECT_EQ(achievements(),
              (Record{{"twinhand", true}, {"speedrun", true}, {"randomizer", true}}));
    // The same three keys must arrive at the store client, not only in the local record.
    for (const char* key : {"twinhand", "speedrun", "randomizer"})
        EXPECT_NE(std::find(fake->achievements_set.begin(), fake->achievements_set.end(), key),
                  fake->achievements_set.end())
            << key;
}

}  // namespace
}  // namespace sb::game::testing
