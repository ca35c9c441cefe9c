// The pause menu's choices by mode of play, its save mark, and the press that opened it.
#include <algorithm>

#include "engine/core/log.hpp"
#include "tests/game/menus/menu_test_support.hpp"
#include "tests/game/persistence/save_test_support.hpp"

namespace sb::game::testing {
namespace {

class PauseMenuTest : public MenuWorld {
  protected:
    // Loads a level in levels mode and opens the pause menu with a real press of the pause action.
    // The result is null if the menu did not open, so callers that use it check it first. It
    // returns after the two frames of the tap, when the menu does not take input yet.
    PauseMenu* pause_in_levels_mode(int level, int when_winning = 0) {
        menus->set_mode(1 + when_winning);
        menus->manage_load_level(level, when_winning, 0, 0);
        frames(2);
        tap("pause");
        return screen<PauseMenu>();
    }
};

TEST_F(PauseMenuTest, StoryChoicesWithAndWithoutSpeedrunMode) {
    open_main_menu();
    Record record = SaveLoad::fresh_save_file_record();
    record["cutscenes"] = 1;
    record["level"] = 2;
    menus->manage_load_save(1, read_story_record(record), false);
    frames(2);
    tap("pause");
    PauseMenu* pause = screen<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->offered_options(),
              (std::vector<std::string>{"continue", "restartlevel", "settings", "mainmenu"}));
    EXPECT_EQ(pause->level_label->text, "002");
    // Compared with 0.9 and not 1 because the tap has already run two frames and the mark may have
    // begun to fade.
    EXPECT_GT(pause->save_icon->modulate.a, 0.9f);  // the run was just saved
    // 70 frames are about 1.17 s, a little more than the one second the fade takes.
    frames(70);
    EXPECT_EQ(pause->save_icon->modulate.a, 0.0f);  // faded over a second
    // The first menu is closed before the second load, so the next pause press opens a new one for
    // the changed record.
    menus->unload_pause_menu();
    frames(2);

    // This field of the record alone adds "restartgame" to the choices and puts milliseconds on
    // the clock.
    record["speedrun_timer"] = 1;
    menus->manage_load_save(1, read_story_record(record), false);
    frames(2);
    tap("pause");
    pause = screen<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->offered_options(),
              (std::vector<std::string>{"continue", "restartgame", "restartlevel", "settings",
                                        "mainmenu"}));
    // With milliseconds, and it runs on while paused (the run is not pausable).
    const std::string shown = pause->time_label->text;
    // Three colons separate hours, minutes, seconds and milliseconds; without the last part there
    // would be two.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ':'), 3) << shown;
    frames(30);
    EXPECT_NE(pause->time_label->text, shown);
}

TEST_F(PauseMenuTest, LevelsModeOffersNoStepPastEitherEnd) {
    open_main_menu();
    struct Case {
        int level;
        std::vector<std::string> offered;
    };
    // Level 0 has nothing before it, and 100 and 101 offer nothing after them; 50 has both
    // neighbours.
    const Case cases[] = {
        {0, {"continue", "restartlevel", "nextlevel", "settings", "mainmenu"}},
        {50, {"continue", "restartlevel", "nextlevel", "previouslevel", "settings", "mainmenu"}},
        {100, {"continue", "restartlevel", "previouslevel", "settings", "mainmenu"}},
        {101, {"continue", "restartlevel", "previouslevel", "settings", "mainmenu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PauseMenu* pause = pause_in_levels_mode(c.level);
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->offered_options(), c.offered);
        EXPECT_FALSE(pause->time_label->visible);
        // Closes the menu so that the pause press of the next case opens one instead of acting on
        // this one.
        menus->unload_pause_menu();
        frames(2);
    }
}

TEST_F(PauseMenuTest, ThePressThatOpenedItDoesNotCloseItALaterOneDoes) {
    open_main_menu();
    PauseMenu* pause = pause_in_levels_mode(5);
    ASSERT_NE(pause, nullptr);
    // The opening tap is over, yet the menu is still inactive; it takes one more frame. That delay
    // keeps the opening press from being read as a request to close.
    EXPECT_FALSE(pause->is_active());
    frames(1);
    EXPECT_TRUE(pause->is_active());
    EXPECT_EQ(menus->current_menu(), pause);
    tap("pause");
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_FALSE(tree.is_paused());
    // Nor does that second press open it again.
    frames(2);
    EXPECT_EQ(menus->current_menu(), nullptr);
}

TEST_F(PauseMenuTest, NextAndPreviousLevelMoveAndClose) {
    open_main_menu();
    pause_in_levels_mode(5);
    // Gives the menu time to become active; taps sent earlier could be ignored and the count of
    // steps would be off.
    frames(2);
    tap("ui_down");
    // Two steps from "continue" pass "restartlevel" and reach "nextlevel". At level 6
    // "previouslevel" is also offered, one entry further, hence three steps the second time.
    tap("ui_down");  // next level
    tap("ui_accept");
    frames(2);
    EXPECT_EQ(loader->level_loaded_index, 6);
    EXPECT_EQ(menus->current_menu(), nullptr);
    EXPECT_FALSE(tree.is_paused());
    tap("pause");
    frames(2);
    for (int i = 0; i < 3; ++i) tap("ui_down");  // previous level
    tap("ui_accept");
    frames(2);
    EXPECT_EQ(loader->level_loaded_index, 5);
}

}  // namespace
}  // namespace sb::game::testing

namespace sb::game::testing {
namespace {

// The save folder refuses writes once armed.
class PauseMenuRefusedWrite : public MenuWorld {
  protected:
    // Hands the faulty layer to the base fixture, so the game's file work goes through `files` and
    // its rules.
    FileLayer* file_layer() override { return &files; }
    void arm() {
        files.rules.clear();
        // Makes opening a file fail with EACCES. On Linux that is error 13, the number the test
        // looks for in the log. Clearing the list first leaves this as the only rule, however
        // often arm() is called.
        files.rules.push_back({"open", "", EACCES});
    }
    FaultyFileLayer files;
};

TEST_F(PauseMenuRefusedWrite, TheSavedMarkShowsOnlyWhenTheWriteSucceeded) {
    open_main_menu();
    Record record = SaveLoad::fresh_save_file_record();
    record["cutscenes"] = 1;
    struct Case {
        const char* name;
        bool refuse;
        bool mark;
    };
    const Case cases[] = {{"written", false, true}, {"refused", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menus->manage_load_save(2, read_story_record(record), false);
        frames(2);
        // Armed only after the load has finished, so the write that fails is the one made when
        // pausing.
        if (c.refuse) arm();
        // Starts after the load and ends with the iteration, so it holds the log lines of this
        // pause only.
        sb::log::Capture console;
        tap("pause");
        PauseMenu* pause = screen<PauseMenu>();
        ASSERT_NE(pause, nullptr);
        // Both checks compare a condition with the case's flag, so they work in both directions: a
        // successful write must show the mark and log no error, a refused one the opposite.
        EXPECT_EQ(pause->save_icon->modulate.a > 0.9f, c.mark);
        // A refused write says so in its one line.
        EXPECT_EQ(console.text().find("Error saving: 13") != std::string::npos, c.refuse)
            << console.text();
        // Writes are allowed again before going back to the main menu, so the refusal does not
        // reach beyond the pause being tested.
        files.rules.clear();
        menus->pause_to_main();
        frames(2);
    }
}

}  // namespace
}  // namespace sb::game::testing
