#include "tests/game/flow/level_loader_test_support.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "game/level/level_timer.hpp"
#include "game/player/damage_area.hpp"

namespace sb::game::testing {
namespace {

using LevelLoaderTest = LoaderWorld;

Record story_record(Record extra = Record::object()) {
    Record r = {{"level", 0},           {"retries", 0},   {"time", 0.0},
                {"speedrun_time", 0.0}, {"ended", false}, {"cutscenes", 1}};
    for (auto& [k, v] : extra.items()) r[k] = v;
    return r;
}

TEST_F(LevelLoaderTest, LoadsTheLevelIntoTheContainerAtTheEndOfTheFrame) {
    loader->load_single_level_options(5, 0, 0, 0);
    loader->load_level();
    // Not placed yet: the level enters when the frame ends.
    EXPECT_EQ(container->child_count(), 0u);
    ASSERT_TRUE(loader->current_level_instance);
    EXPECT_EQ(Global::get().current_level_layout.get(), loader->live_level_controller());
    frames(1);
    ASSERT_EQ(live_levels().size(), 1u);
    EXPECT_EQ(builds["scenes/levels/different_paths"], 1);
    EXPECT_TRUE(loader->is_playing());
    EXPECT_TRUE(menu->playing);
    EXPECT_EQ(loader->level_loaded_index, 5);
    EXPECT_FALSE(Global::get().in_story_mode);
}

TEST_F(LevelLoaderTest, RandomOrderHoldsEveryLevelWithTheChosenOneFirstAndTheFinalLast) {
    for (int first : {0, 1, 58, 100}) {
        loader->load_single_level_options(first, WHEN_WINNING_RANDOM, 0, 0);
        ASSERT_TRUE(loader->is_random_order());
        const auto& order = loader->random_levels_order;
        ASSERT_EQ(order.size(), 102u) << first;
        EXPECT_EQ(order.front(), first);
        EXPECT_EQ(order.back(), 101);
        EXPECT_TRUE(is_valid_order(order));
        EXPECT_EQ(loader->random_levels_index, 0);
    }
    // The final level forces "next": no random order from there.
    loader->load_single_level_options(101, WHEN_WINNING_RANDOM, 0, 0);
    EXPECT_FALSE(loader->is_random_order());

    load_story(2, story_record({{"order", 1}}));
    EXPECT_TRUE(loader->is_random_order());
    EXPECT_EQ(loader->random_levels_order.front(), 0);
    EXPECT_EQ(loader->random_levels_order.back(), 101);
}

TEST_F(LevelLoaderTest, MirrorAndSwapFollowTheModifierAndTheStoredDraws) {
    std::vector<bool> mirror_draws(102, false), swap_draws(102, false);
    mirror_draws[7] = true;
    swap_draws[8] = true;
    struct Case {
        int mirror, swap, level;
        bool mirrored, swapped;
    };
    const Case cases[] = {
        {0, 0, 7, false, false}, {1, 0, 7, true, false}, {0, 1, 7, false, true},
        {1, 1, 7, true, true},   {2, 2, 7, true, false}, {2, 2, 8, false, true},
        {2, 0, 9, false, false},
    };
    for (const auto& c : cases) {
        Record r = story_record({{"level", c.level},
                                 {"mirror", c.mirror},
                                 {"swap", c.swap},
                                 {"levels_mirror", mirror_draws},
                                 {"levels_swap", swap_draws}});
        load_story(1, r);
        loader->load_level();
        frames(1);
        auto* controller = loader->live_level_controller();
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->mirrored, c.mirrored) << c.mirror << c.swap << " level " << c.level;
        EXPECT_EQ(controller->swapped, c.swapped) << c.mirror << c.swap << " level " << c.level;
        EXPECT_EQ(Global::get().mirrored, c.mirrored);
        EXPECT_EQ(Global::get().swapped, c.swapped);
        EXPECT_EQ(live_levels().size(), 1u);
    }
}

TEST_F(LevelLoaderTest, BrokenDrawsOrOrderInARecordAreDrawnAgain) {
    // Short draws and an order with a level twice: nothing indexes them; they are drawn anew.
    Record r = story_record({{"level", 12},
                             {"mirror", 2},
                             {"levels_mirror", {true, false}},
                             {"order", 1},
                             {"random_levels_index", 40},
                             {"random_levels_order", std::vector<int>(102, 3)}});
    load_story(1, r);
    EXPECT_EQ(loader->levels_mirror.size(), 102u);
    EXPECT_TRUE(is_valid_order(loader->random_levels_order));
    EXPECT_EQ(loader->random_levels_index, 0);
    EXPECT_EQ(loader->level_index, loader->random_levels_order[0]);
    loader->load_level();
    frames(1);
    EXPECT_EQ(live_levels().size(), 1u);

    // Out-of-range numbers are held at their nearest bound; mistyped values count as absent.
    load_story(1, story_record({{"level", 4000}, {"retries", "lots"}, {"mirror", 9}}));
    EXPECT_EQ(loader->level_index, 101);
    EXPECT_EQ(loader->run_stats().retry_count, 0);
    EXPECT_EQ(loader->mirror_mode(), 2);
}

TEST_F(LevelLoaderTest, SteppingBackFromTheStartAndOnPastTheEnd) {
    start_level(0);
    loader->previous_level();
    frames(1);
    EXPECT_EQ(loader->level_index, 0);
    EXPECT_EQ(builds["scenes/levels/tutorial"], 2);  // the same level again

    start_level(101);
    loader->next_level(true);
    frames(1);
    EXPECT_EQ(loader->level_index, 1);

    // Random order: position 0 stays, and the final position stays on the final level.
    start_level(30, WHEN_WINNING_RANDOM);
    loader->previous_level();
    frames(1);
    EXPECT_EQ(loader->random_levels_index, 0);
    EXPECT_EQ(loader->level_index, 30);
    loader->random_levels_index = 101;
    loader->level_index = 101;
    loader->load_level();
    frames(1);
    loader->next_level(true);
    frames(1);
    EXPECT_EQ(loader->random_levels_index, 101);
    EXPECT_EQ(loader->level_index, 101);
    EXPECT_EQ(live_levels().size(), 1u);
}

TEST_F(LevelLoaderTest, ResetDuringTheFreezeAfterADeathReloadsOnce) {
    start_level(12);
    int before = total_builds();
    // A death: the character is marked, the tree freezes for 0.2 s, then the reload is asked.
    chara(0)->emit_first_input();
    chara(0)->disable_reset = true;
    tree.set_paused(true);
    auto timer = tree.create_timer(0.2);
    timer->timeout.connect([this] { loader->reset_level(false); });
    tap("reset");  // ignored: the dead character blocks it
    tap("reset");
    frames(20);
    EXPECT_EQ(total_builds(), before + 1);
    EXPECT_EQ(loader->run_stats().retry_count, 1);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(live_levels().size(), 1u);

    // Two requests before the reload happens: still one reload and one retry.
    before = total_builds();
    loader->reset_level(true);
    loader->reset_level(false);
    frames(2);
    EXPECT_EQ(total_builds(), before + 1);
    EXPECT_EQ(loader->run_stats().retry_count, 2);
}

TEST_F(LevelLoaderTest, ResetActionNeedsAMoveAndTwoLiveCharacters) {
    start_level(3);
    int before = total_builds();
    tap("reset");  // nobody moved yet: only the distortion
    EXPECT_EQ(total_builds(), before);
    EXPECT_EQ(loader->run_stats().retry_count, 0);
    EXPECT_EQ(std::count(music->calls.begin(), music->calls.end(), "distortion"), 1);

    chara(1)->emit_first_input();
    tap("reset");
    frames(1);
    EXPECT_EQ(total_builds(), before + 1);
    EXPECT_EQ(loader->run_stats().retry_count, 1);

    // During a counter screen the characters are gone: the press is ignored.
    loader->next_level(false);
    before = total_builds();
    tap("reset");
    EXPECT_EQ(total_builds(), before);
}

TEST_F(LevelLoaderTest, ResetsAndDeathsOnTheTutorialAreNotCounted) {
    start_level(0);
    chara(0)->emit_first_input();
    tap("reset");
    frames(1);
    loader->reset_level(false);
    frames(2);
    EXPECT_EQ(builds["scenes/levels/tutorial"], 3);
    EXPECT_EQ(loader->run_stats().retry_count, 0);
}

TEST_F(LevelLoaderTest, ResetIsIgnoredOnTheFinalLevelOnceTheGameHasEnded) {
    start_level(101);
    chara(0)->emit_first_input();
    Global::get().game_ended = true;
    int before = total_builds();
    tap("reset");
    EXPECT_EQ(total_builds(), before);
}

TEST_F(LevelLoaderTest, ReloadingTheFinalLevelRemovesTheEndCreditsAndResetsItsMusic) {
    start_level(101);
    loader->reset_level(true);
    frames(1);
    EXPECT_NE(std::find(menu->calls.begin(), menu->calls.end(), "unload_end_credits"),
              menu->calls.end());
    EXPECT_NE(std::find(music->calls.begin(), music->calls.end(), "reset_last"),
              music->calls.end());
}

TEST_F(LevelLoaderTest, CharactersOfAFreedLevelNeverStayInGlobal) {
    start_level(10);
    Global& global = Global::get();
    global.player_charas[0] = chara(0);
    global.player_charas[1] = chara(1);
    loader->reset_level(true);
    // The reload runs in the next fixed step; the old level is freed at the end of that step.
    tree.physics_step();
    EXPECT_FALSE(global.player_charas[0]);
    EXPECT_FALSE(global.player_charas[1]);

    frames(1);
    global.player_charas[0] = chara(0);
    loader->next_level(false);
    EXPECT_FALSE(global.player_charas[0]);
}

TEST_F(LevelLoaderTest, DebugNextLevelFreesTheLiveLevelOnce) {
    Global::get().allow_debug_controls = true;
    start_level(20);
    tap("next_level");
    frames(1);
    EXPECT_EQ(loader->level_index, 21);
    EXPECT_EQ(live_levels().size(), 1u);
    tap("previous_level");
    frames(1);
    EXPECT_EQ(loader->level_index, 20);
    EXPECT_EQ(live_levels().size(), 1u);
    // Nothing counted, nothing granted.
    EXPECT_EQ(loader->run_stats().retry_count, 0);
    EXPECT_TRUE(achievements().empty());
}

TEST_F(LevelLoaderTest, AWinShowsTheCounterScreenAndTheNextLevelFollows) {
    start_level(41);
    loader->next_level(false);
    frames(1);
    EXPECT_TRUE(loader->has_counter_screen());
    EXPECT_TRUE(live_levels().empty());
    EXPECT_EQ(loader->level_index, 42);
    EXPECT_EQ(loader->get_level_number_string(), "041");
    frames(60 * 2);
    EXPECT_FALSE(loader->has_counter_screen());
    ASSERT_EQ(live_levels().size(), 1u);
    EXPECT_EQ(loader->level_loaded_index, 42);
    EXPECT_EQ(builds[level_scene_path(42)], 1);
}

TEST_F(LevelLoaderTest, CancellingTheCounterScreenKeepsItFromLoading) {
    start_level(41);
    loader->next_level(false);
    frames(30);
    loader->reset_level(true);  // back to the level just won
    frames(60 * 3);
    EXPECT_EQ(loader->level_loaded_index, 41);
    EXPECT_EQ(builds[level_scene_path(42)], 0);
    EXPECT_EQ(builds[level_scene_path(41)], 2);
    EXPECT_EQ(live_levels().size(), 1u);
}

TEST_F(LevelLoaderTest, WhenWinningRepeatAndNextInLevelsMode) {
    start_level(33, WHEN_WINNING_REPEAT);
    loader->next_level(false);
    EXPECT_EQ(loader->level_index, 33);
    frames(60 * 2);
    EXPECT_EQ(builds["scenes/levels/laydown_s"], 2);

    start_level(100);
    loader->next_level(false);
    EXPECT_EQ(loader->level_index, 1);  // the final level is locked
    save_load->unlock_last_level();
    start_level(100);
    loader->next_level(false);
    EXPECT_EQ(loader->level_index, 101);
    start_level(0);
    loader->next_level(false);
    EXPECT_EQ(loader->level_index, 1);
}

TEST_F(LevelLoaderTest, AMissingMapPrintsOneLineAndLeavesASafeState) {
    unregister_scene(level_scene_path(9));
    Global::get().set_data_dir(folder.path());  // no maps here
    start_level(8);
    sb::log::Capture capture;
    loader->next_level(true);  // on to level 9, which has no map
    frames(2);
    size_t lines =
        static_cast<size_t>(std::count(capture.text().begin(), capture.text().end(), '\n'));
    EXPECT_EQ(lines, 1u) << capture.text();
    EXPECT_NE(capture.text().find("one_way_jumps"), std::string::npos) << capture.text();
    EXPECT_TRUE(live_levels().empty());
    EXPECT_FALSE(loader->is_playing());
    EXPECT_FALSE(tree.is_paused());
    EXPECT_FALSE(Global::get().current_level_layout);
    EXPECT_NE(std::find(menu->calls.begin(), menu->calls.end(), "main_menu"), menu->calls.end());
    // A reset in this state has nothing to reload and does not crash.
    tap("reset");
    loader->reset_level(true);
    frames(2);
    // And the next good level loads as usual.
    start_level(10);
    EXPECT_EQ(live_levels().size(), 1u);
}

// A death or a time-out freezes the level for 0.2 s and then reloads it. The freeze belongs to the
// level it began in: a level left meanwhile (the debug keys still work while frozen) is not
// reloaded by it, and no retry is counted against the level that came next.
TEST_F(LevelLoaderTest, TheFreezeAfterAFailureResetsOnlyTheLevelItBeganIn) {
    const struct {
        const char* name;
        bool timeout;  // a time-out of the level timer, else a death on a hazard
        bool leave;    // the level is left during the freeze
    } cases[] = {
        {"death, stays", false, false},
        {"death, left", false, true},
        {"time-out, stays", true, false},
        {"time-out, left", true, true},
    };
    Global::get().allow_debug_controls = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_level(8);
        sb::Node* level = live_levels().at(0);
        builds.clear();
        const int retries = loader->run_stats().retry_count;
        if (c.timeout) {
            auto* timer = static_cast<LevelTimer*>(level->add_child(build_level_timer_scene()));
            timer->confirm_failure();
        } else {
            auto* area = chara(0)->add<DamageArea>();
            area->player = chara(0);
            area->die(nullptr);
        }
        ASSERT_TRUE(tree.is_paused());
        frames(3);  // 0.05 s into the freeze
        if (c.leave) tap("next_level");
        frames(30);  // well past the end of the freeze
        EXPECT_FALSE(tree.is_paused());
        ASSERT_EQ(live_levels().size(), 1u);
        if (c.leave) {
            EXPECT_EQ(loader->level_loaded_index, 9);
            EXPECT_EQ(builds["scenes/levels/one_way_jumps"], 1);  // loaded once, never reloaded
            EXPECT_EQ(builds["scenes/levels/reflexes"], 0);
            EXPECT_EQ(loader->run_stats().retry_count, retries);
        } else {
            EXPECT_EQ(loader->level_loaded_index, 8);
            EXPECT_EQ(builds["scenes/levels/reflexes"], 1);  // the reload
            EXPECT_EQ(loader->run_stats().retry_count, retries + 1);
        }
    }
}

TEST_F(LevelLoaderTest, MusicFollowsTheRunPositionInRandomOrder) {
    load_story(1, story_record({{"order", 1}}));
    loader->load_level();
    frames(1);
    music->calls.clear();
    loader->next_level(false);
    EXPECT_EQ(loader->random_levels_index, 1);
    EXPECT_EQ(music->calls.back(), "change 1");
}

TEST_F(LevelLoaderTest, KeyboardTestFreezesTheCharactersOnce) {
    loader->set_keyboard_test_pending(true);
    start_level(4);
    EXPECT_EQ(std::count(menu->calls.begin(), menu->calls.end(), "keyboard_test"), 1);
    Global& global = Global::get();
    global.player_charas[0] = chara(0);
    global.player_charas[1] = chara(1);
    frames(1);
    EXPECT_TRUE(chara(0)->chara_disabled && chara(1)->chara_disabled);
    global.emit_first_input();
    EXPECT_EQ(std::count(menu->calls.begin(), menu->calls.end(), "keyboard_test"), 1);
}

}  // namespace
}  // namespace sb::game::testing

namespace sb::game::testing {
namespace {

// The tutorial's root as the loader sees it: it records what it is handed and told.
class RecordingTutorial : public sb::Node2D, public TutorialLevelCalls {
  public:
    explicit RecordingTutorial(std::vector<std::string>* calls) : Node2D("level"), calls_(calls) {
        add<GeneralLevelController>();
    }
    void set_general_input_controller(sb::Node* tracker) override {
        calls_->push_back(tracker ? "tracker" : "no tracker");
    }
    void set_keys() override { calls_->push_back("keys"); }
    void mirror_tutorial() override { calls_->push_back("mirror"); }
    void swap_tutorial() override { calls_->push_back("swap"); }

  private:
    std::vector<std::string>* calls_;
};

// Mirroring and swapping of the tutorial are handed to its root as well as to its controller, so
// its key hints follow the characters; other levels are not asked.
TEST_F(LoaderWorld, TheTutorialIsHandedItsMirrorAndSwap) {
    std::vector<std::string> calls;
    for (int level : {0, 5})
        register_scene(level_scene_path(level),
                       [&calls] { return std::make_unique<RecordingTutorial>(&calls); });
    struct Case {
        const char* name;
        int level, mirror, swap;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"Plain", 0, 0, 0, {"keys"}},           {"Mirrored", 0, 1, 0, {"keys", "mirror"}},
        {"Swapped", 0, 0, 1, {"keys", "swap"}}, {"Both", 0, 1, 1, {"keys", "mirror", "swap"}},
        {"NotTheTutorial", 5, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        start_level(c.level, 0, c.mirror, c.swap);
        std::vector<std::string> told;
        for (const std::string& call : calls)
            if (call != "tracker" && call != "no tracker") told.push_back(call);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(Global::get().mirrored, c.mirror == 1);
        EXPECT_EQ(Global::get().swapped, c.swap == 1);
        if (c.level == 0) {
            EXPECT_EQ(calls.front(), "no tracker");  // this world has no input tracker
        }
        loader->unload_level();
        frames(1);
    }
}

}  // namespace
}  // namespace sb::game::testing
