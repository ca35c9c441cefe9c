// The modifiers menu of a save file: its values and how they step, the dimmed pausable row, a
// played file that only shows them, what leaving stores; and a story started after setting each
// modifier, through whole frames, showing its effect.
#include "game/level/general_level_controller.hpp"
#include "game/level/speedrun_timer.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

// The order is that of the rows on screen, and the same numbers index values() and the presses
// given to start_story_with(). "Back" follows as row 6.
enum Row { CUTSCENES, SPEEDRUN, PAUSABLE, ORDER, MIRROR, SWAP };

class ModifiersMenuTest : public MenuWorld {
  protected:
    // The save menu on `file`, then its modifiers entry.
    ModifiersMenu* open_modifiers(int file) {
        open_main_menu();
        menus->load_save_menu();
        frames(2);
        main->save_load->save_default_save_file(file);
        menus->load_modifiers_menu(file);
        frames(3);
        return screen<ModifiersMenu>();
    }
    // Moves down only, so rows have to be visited from top to bottom. A menu with options must be
    // on screen: without one selection() is -1 and the loop would never reach its end.
    void go_to(int row) {
        while (selection() < row) tap("ui_down");
    }
    float caption_alpha(ModifiersMenu* m, int row) const {
        // Row captions begin at index 1 of `labels`, so PAUSABLE (2) is read from labels[3].
        return m->labels[static_cast<size_t>(row + 1)]->modulate.a;
    }
    // Through the menus as a player: file `file`, its modifiers set by `presses` (right presses
    // per row), back, and play.
    void start_story_with(int file, const std::array<int, 6>& presses) {
        ModifiersMenu* m = open_modifiers(file);
        ASSERT_NE(m, nullptr);
        // The rows are visited in rising order, as go_to() cannot go back up. A row with 0 presses
        // keeps its default.
        for (int row = 0; row < 6; ++row) {
            go_to(row);
            for (int i = 0; i < presses[static_cast<size_t>(row)]; ++i) tap("ui_right");
        }
        frames(15);  // the last move's repeat delay passes first
        // Cancelling stores the values and returns to the save menu with the modifiers entry
        // selected. That is why a single press up reaches "play".
        tap("ui_cancel");
        frames(2);
        ASSERT_NE(screen<SaveMenu>(), nullptr);
        EXPECT_EQ(selection(), save_menu_entries::MODIFIERS);
        tap("ui_up");  // play
        tap("ui_accept");
        frames(3);
        skip_cutscene();  // the intro, when cutscenes stayed on
        ASSERT_TRUE(level_running());
    }
};

TEST_F(ModifiersMenuTest, AFreshFileShowsTheDefaultsAndThePausableRowDimmed) {
    ModifiersMenu* m = open_modifiers(4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shown_save_file(), 4);
    EXPECT_FALSE(m->run_started());
    EXPECT_EQ(m->values(), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    // All six values are 0, yet cutscenes reads "Yes" where the others read "No" or "normal". For
    // that row 0 means on, and 1 turns the cutscenes off.
    const std::vector<std::string> shown = {"Yes", "No", "No", "normal", "No", "No"};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(m->label_values[row]->text, shown[row]) << row;
    EXPECT_FLOAT_EQ(caption_alpha(m, PAUSABLE), ModifiersMenu::DIMMED);
    EXPECT_FLOAT_EQ(m->label_values[PAUSABLE]->modulate.a, ModifiersMenu::DIMMED);
    // Turning the timer on undims it at once; the dimmed row could be changed all along.
    go_to(SPEEDRUN);
    tap("ui_right");
    EXPECT_FLOAT_EQ(caption_alpha(m, PAUSABLE), 1.0f);
    // Six value rows and "back".
    EXPECT_EQ(m->options->option_count(), 7u);
}

TEST_F(ModifiersMenuTest, ValuesStepAndWrapByTheirRow) {
    struct Case {
        const char* name;
        int row;
        const char* action;
        int presses;
        std::vector<int> seen;  // the value after each press
    };
    // Mirror and swap have three values: right goes 0, 1, 2, 0 and left goes 0, 2, 1. Cutscenes
    // and order have two, so one step in either direction from 0 gives 1.
    const Case cases[] = {
        {"mirror right three times", MIRROR, "ui_right", 3, {1, 2, 0}},
        {"swap left from no", SWAP, "ui_left", 2, {2, 1}},
        {"cutscenes right", CUTSCENES, "ui_right", 2, {1, 0}},
        {"order left from normal", ORDER, "ui_left", 1, {1}},
        {"pausable while dimmed", PAUSABLE, "ui_right", 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModifiersMenu* m = open_modifiers(2);
        ASSERT_NE(m, nullptr);
        go_to(c.row);
        for (int i = 0; i < c.presses; ++i) {
            tap(c.action);
            EXPECT_EQ(m->values()[static_cast<size_t>(c.row)], c.seen[static_cast<size_t>(i)]);
        }
        // Confirming a value row goes to "back".
        tap("ui_accept");
        EXPECT_EQ(selection(), ModifiersMenu::ROWS);
        // All the cases use file 2, so it is deleted to let the next one start from the defaults.
        main->save_load->delete_save_file(2);
    }
}

TEST_F(ModifiersMenuTest, LeavingStoresTheSixValuesAndMakesThisTheFileShownFirst) {
    ModifiersMenu* m = open_modifiers(6);
    ASSERT_NE(m, nullptr);
    // open_modifiers() has just made file 6 the default. Pointing it at file 1 means that finding
    // 6 there later can only come from leaving the menu.
    main->save_load->save_default_save_file(1);
    go_to(ORDER);
    tap("ui_right");
    tap("ui_down");
    tap("ui_right");
    tap("ui_right");  // mirror random
    frames(15);       // the last move's repeat delay passes first
    tap("ui_cancel");
    frames(2);
    // The record is checked twice: here in the store's own data, and further down in what was
    // written to disk.
    const StoryRecord* stored = main->save_load->saved_data().save_file(6);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->order, 1);
    EXPECT_EQ(stored->mirror, 2);
    // The values are never negative, so a sum of 0 means that all four rows were left alone.
    EXPECT_EQ(stored->cutscenes + stored->speedrun_timer + stored->speedrun_pausable + stored->swap,
              0);
    EXPECT_EQ(save_file_record(6)["mirror"], 2);  // on disk
    EXPECT_EQ(main->save_load->get_loaded_data()["default_save_file"], 6);
    SaveMenu* saves = screen<SaveMenu>();
    ASSERT_NE(saves, nullptr);
    EXPECT_EQ(saves->current_save_file(), 6);
    EXPECT_EQ(selection(), save_menu_entries::MODIFIERS);
    // Order and mirror are the two that differ from their defaults. Mirror counts once although
    // its value is 2.
    EXPECT_EQ(saves->modifier_count(), 2);
}

TEST_F(ModifiersMenuTest, APlayedFileShowsItsModifiersAndOffersOnlyBack) {
    Record played = SaveLoad::fresh_save_file_record();
    // Apart from the two modifiers, only the time differs from a fresh record, and that is enough
    // for the file to count as started.
    played["time"] = 12.5;
    played["mirror"] = 1;
    played["speedrun_timer"] = 1;
    main->save_load->save_data("save_file_5", played);
    ModifiersMenu* m = open_modifiers(5);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->run_started());
    EXPECT_EQ(m->options->option_count(), 1u);
    EXPECT_EQ(m->options->option_name(0), "back");
    // The 1s are at SPEEDRUN (1) and MIRROR (4), in row order.
    EXPECT_EQ(m->values(), (std::array<int, 6>{0, 1, 0, 0, 1, 0}));
    EXPECT_FALSE(m->arrow_containers[MIRROR]->visible);
    tap("ui_right");  // nothing to change
    // "Back" is the only option, so moving down leaves it selected and the confirm still leaves
    // the menu.
    tap("ui_down");
    tap("ui_accept");  // back
    frames(2);
    ASSERT_NE(screen<SaveMenu>(), nullptr);
    // Leaving a played file must not write default values over its modifiers or its time.
    Record stored = save_file_record(5);
    EXPECT_EQ(stored["mirror"], 1);
    EXPECT_EQ(stored["speedrun_timer"], 1);
    EXPECT_EQ(stored["time"], 12.5);
}

TEST_F(ModifiersMenuTest, RandomOrderDrawsAnotherLevelThanTheNext) {
    start_story_with(3, {0, 0, 0, 1, 0, 0});
    EXPECT_TRUE(loader->is_random_order());
    ASSERT_EQ(loader->random_levels_order.size(), static_cast<size_t>(LEVEL_COUNT));
    // Entry 0 is the level being played, so entry 1 is what the next win should load. It is read
    // before the win, to compare with what is really loaded.
    const int drawn = loader->random_levels_order[1];
    loader->next_level(false);
    frames(130);
    EXPECT_EQ(loader->level_loaded_index, drawn);
    EXPECT_NE(drawn, 1);  // with this seed the draw is not the next level
    // This index is the position in the drawn order, while level_loaded_index is the number of the
    // level found there.
    EXPECT_EQ(loader->random_level_loaded_index, 1);
}

TEST_F(ModifiersMenuTest, MirrorAndSwapYesChangeEveryLevel) {
    // Both are set to 1, a plain yes. A 2 would leave the outcome to chance, and the checks below
    // could not be fixed.
    start_story_with(3, {0, 0, 0, 0, 1, 1});
    // The choice has to arrive in two places: the global flags and the controller of the level
    // that is running.
    EXPECT_TRUE(Global::get().mirrored);
    EXPECT_TRUE(Global::get().swapped);
    GeneralLevelController* level = loader->live_level_controller();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->mirrored);
    EXPECT_TRUE(level->swapped);
}

TEST_F(ModifiersMenuTest, TheSpeedrunTimerShowsAndStopsWhilePausedWhenPausable) {
    unregister_scene(level_scene_path(TUTORIAL_LEVEL));  // the real tutorial, with its counters
    struct Case {
        const char* name;
        int pausable_presses;
        bool runs_while_paused;
    };
    const Case cases[] = {{"pausable", 1, false}, {"not pausable", 0, true}};
    int file = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes a new file, because a file already played offers only "back" and its
        // modifiers can no longer be set. The presses turn cutscenes off and the timer on.
        start_story_with(file++, {1, 1, c.pausable_presses, 0, 0, 0});
        auto* timer =
            dynamic_cast<SpeedrunTimer*>(loader->live_level_controller()->speedrun_timer.get());
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->visible);
        EXPECT_TRUE(timer->is_showing());
        frames(30);
        const double before = Global::get().speedrun_time;
        EXPECT_GT(before, 0.2);
        tap("pause");
        ASSERT_NE(screen<PauseMenu>(), nullptr);
        frames(60);
        // One comparison serves both cases: over the 60 paused frames a timer that is not pausable
        // must gain more than half a second, and a pausable one must not.
        EXPECT_EQ(Global::get().speedrun_time > before + 0.5, c.runs_while_paused);
        tap("pause");
        frames(2);
        EXPECT_EQ(menus->current_menu(), nullptr);
        // The press above closed the pause menu, so it is opened again in the current mode before
        // going to the main menu from it.
        menus->load_pause_menu(menus->mode());
        menus->pause_to_main();
        frames(2);
    }
}

TEST_F(ModifiersMenuTest, WithoutTheTimerModifierTheDisplayIsHidden) {
    unregister_scene(level_scene_path(TUTORIAL_LEVEL));
    start_story_with(8, {1, 0, 0, 0, 0, 0});
    auto* timer =
        dynamic_cast<SpeedrunTimer*>(loader->live_level_controller()->speedrun_timer.get());
    ASSERT_NE(timer, nullptr);
    // The timer node is still in the level and is only hidden, so the pointer above is expected to
    // be valid.
    EXPECT_FALSE(timer->visible);
    // The stored 1 means that cutscenes are off, as set by the one press on the first row.
    EXPECT_EQ(save_file_record(8)["cutscenes"], 1);
}

}  // namespace
}  // namespace sb::game::testing
