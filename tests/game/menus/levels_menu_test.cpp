// The level select: stepping through the levels (one and ten at a time, with the final level
// locked and unlocked), the value rows, the preview it asks for, the choices kept for the next
// visit, and levels mode started from it, through whole frames.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "game/level/level_previews.hpp"
#include "tests/game/levels/authored_levels.hpp"
#include "tests/game/menus/menu_test_support.hpp"

namespace sb::game::testing {
namespace {

// Interface sounds that count what was played.
class CountingSounds : public UiSounds {
  public:
    // `any` rises in all three overrides, so it is the total. `lateral` and `invalid` count only
    // their own calls, and one lateral step adds 1 to both `lateral` and `any`.
    int lateral = 0, invalid = 0, any = 0;
    void play_sound(const std::shared_ptr<sb::AudioStream>&) override { ++any; }
    void play_lateral() override {
        ++lateral;
        ++any;
    }
    void play_invalid() override {
        ++invalid;
        ++any;
    }
};

class LevelsMenuTest : public MenuWorld {
  protected:
    // Returns null when the current menu is not the level select, so each caller asserts on it
    // before use. `unlocked` only ever unlocks: passing false later does not lock the final level
    // again. The counter is attached after the opening frames, to the menu just loaded.
    LevelsMenu* open_levels(bool unlocked = false, int level = 0) {
        open_main_menu();
        if (unlocked) main->save_load->unlock_last_level();
        Global::get().reset();  // the choices of an earlier visit
        // Set after the reset, which would otherwise clear it, and before the menu loads, because
        // the menu opens on this level.
        Global::get().level_selected = level;
        menus->load_levels_menu();
        frames(3);
        LevelsMenu* m = screen<LevelsMenu>();
        if (m) m->ui_sounds = sounds;
        return m;
    }
    void SetUp() override {
        MenuWorld::SetUp();
        // The base SetUp builds `main`, so it has to run before anything can be added to it.
        sounds = main->add<CountingSounds>();
    }
    CountingSounds* sounds = nullptr;
};

TEST_F(LevelsMenuTest, LevelsStepByOneAroundAndByTenOffEitherEnd) {
    struct Case {
        const char* name;
        bool unlocked;
        int from;
        const char* action;
        int to;
    };
    // A single step past an end wraps to the other end. A quick step that overshoots also lands
    // exactly on the other end and carries no remainder: 95 + 10 is past 100 and gives 0, not 4,
    // and 5 - 10 gives 100. If the ten fit they are simply added, as in 90 to 100 and 7 to 17.
    // With the final level unlocked, the upper end is 101 instead of 100.
    const Case cases[] = {
        {"right on 100, final locked", false, 100, "ui_right", 0},
        {"left on 0, final locked", false, 0, "ui_left", 100},
        {"quick right on 95", false, 95, "ui_right_quick", 0},
        {"quick right on 90", false, 90, "ui_right_quick", 100},
        {"quick left on 5", false, 5, "ui_left_quick", 100},
        {"quick right on 7", false, 7, "ui_right_quick", 17},
        // Unlocking stays: these come last.
        {"right on 100, final unlocked", true, 100, "ui_right", 101},
        {"right on 101", true, 101, "ui_right", 0},
        {"left on 0, final unlocked", true, 0, "ui_left", 101},
        {"quick left on 5, final unlocked", true, 5, "ui_left_quick", 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsMenu* m = open_levels(c.unlocked, c.from);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->max_level(), c.unlocked ? FINAL_LEVEL : LAST_REGULAR_LEVEL);
        EXPECT_EQ(m->current_level(), c.from);
        tap(c.action);
        EXPECT_EQ(m->current_level(), c.to);
        EXPECT_EQ(m->level_label->text, level_number_text(c.to));
        // One press makes one sound, whether it moved by one, by ten or around an end.
        EXPECT_EQ(sounds->lateral, 1);
        // The counter belongs to the fixture and is shared by all the cases, so it goes back to
        // zero before the next one.
        sounds->lateral = 0;
        menus->load_main_menu();
        frames(2);
    }
}

TEST_F(LevelsMenuTest, QuickStepsOnOtherRowsDoNothingAndLeftOnPlayMovesToTheLevel) {
    LevelsMenu* m = open_levels(false, 30);
    ASSERT_NE(m, nullptr);
    // The rows count from 0: level, when winning, mirror, swap, play, back. Two presses down from
    // the level row therefore reach mirror.
    tap("ui_down");
    tap("ui_down");  // mirror
    // Taken after the moves down, which may have sounded themselves, so that only the two quick
    // presses are measured.
    const int before = sounds->any;
    tap("ui_right_quick");
    tap("ui_left_quick");
    EXPECT_EQ(m->current_level(), 30);
    EXPECT_EQ(m->mirror(), 0);
    EXPECT_EQ(sounds->any, before);  // not even a sound

    tap("ui_down");
    tap("ui_down");  // play
    EXPECT_EQ(selection(), 4);
    // Left on "play" does two things in one press: it selects the level row and steps the level
    // down, here from 30 to 29.
    tap("ui_left");
    EXPECT_EQ(selection(), 0);
    EXPECT_EQ(m->current_level(), 29);
    tap("ui_down");
    tap("ui_down");
    tap("ui_down");
    tap("ui_down");
    tap("ui_down");  // back
    tap("ui_right");
    // This total covers the whole test, so it also shows that no earlier press played the invalid
    // sound.
    EXPECT_EQ(sounds->invalid, 1);
}

TEST_F(LevelsMenuTest, ThePreviewFollowsOnlyTheYesChoices) {
    struct Case {
        const char* name;
        // The rows start at 0 (no) after the reset, so the number of presses is also the value
        // reached: 1 is yes, 2 is random.
        int mirror_presses;  // right presses on the mirror row
        int swap_presses;
        LevelPreviewsCalls::Variant shown;
    };
    // Random is not decided until a level is played, so the preview treats it like "no". Mirror 2
    // with swap 1 shows SWAP, not MIRROR_SWAP.
    const Case cases[] = {
        {"plain", 0, 0, LevelPreviewsCalls::PLAIN},
        {"mirror random shows the plain picture", 2, 0, LevelPreviewsCalls::PLAIN},
        {"mirror yes", 1, 0, LevelPreviewsCalls::MIRROR},
        {"swap yes, mirror random", 2, 1, LevelPreviewsCalls::SWAP},
        {"both yes", 1, 1, LevelPreviewsCalls::MIRROR_SWAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsMenu* m = open_levels(false, 7);
        ASSERT_NE(m, nullptr);
        tap("ui_down");
        tap("ui_down");
        for (int i = 0; i < c.mirror_presses; ++i) tap("ui_right");
        tap("ui_down");
        for (int i = 0; i < c.swap_presses; ++i) tap("ui_right");
        EXPECT_EQ(m->shown_variant(), c.shown);
        // Level 7 has its pictures: the one asked for is on screen at once.
        EXPECT_TRUE(m->preview_shown());
        menus->load_main_menu();
        frames(2);
        Global::get().reset();
    }
    // A level without a map has no picture yet: an empty frame, no failure. Levels keep landing,
    // so take the first one still without a map (none once every level has one).
    const std::vector<int> mapped = authored_levels();
    // -1 stands for "none found" and also keeps the loop going. The first level missing from
    // `mapped` ends the search.
    int unmapped = -1;
    for (int i = 0; i < LEVEL_COUNT && unmapped < 0; ++i)
        if (std::find(mapped.begin(), mapped.end(), i) == mapped.end()) unmapped = i;
    if (unmapped < 0) return;
    LevelsMenu* m = open_levels(false, unmapped);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->preview_shown());
}

TEST_F(LevelsMenuTest, TheFinalLevelDimsItsWhenWinningRow) {
    // Starting one below the final level shows the row undimmed first, so the change can be put
    // down to the step to 101.
    LevelsMenu* m = open_levels(true, 100);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->when_winning_label->modulate.a, 1.0f);
    tap("ui_right");
    EXPECT_FLOAT_EQ(m->when_winning_label->modulate.a, LevelsMenu::DIMMED);
    EXPECT_FLOAT_EQ(m->on_clear_arrows->modulate.a, LevelsMenu::DIMMED);
    tap("ui_down");
    tap("ui_right");  // still changeable
    EXPECT_EQ(m->when_winning(), 1);
    // The mode follows the row as soon as it changes, before "play" is pressed.
    EXPECT_EQ(menus->mode(), MenuNavigationCalls::MODE_LEVELS_REPEAT);
}

TEST_F(LevelsMenuTest, LeavingAndComingBackShowsTheSameChoices) {
    LevelsMenu* m = open_levels(false, 12);
    ASSERT_NE(m, nullptr);
    tap("ui_right");  // 13
    tap("ui_down");
    // Left from 0 wraps to the last of the three values, 2.
    tap("ui_left");  // random
    tap("ui_down");
    tap("ui_right");  // mirror yes
    tap("ui_down");
    tap("ui_right");
    tap("ui_right");  // swap random
    frames(15);       // the last move's repeat delay passes first
    tap("ui_cancel");
    frames(2);
    ASSERT_NE(screen<MainMenu>(), nullptr);
    EXPECT_EQ(selection(), main_menu_entries::LEVELS);
    // The menu is reopened from the title by hand, because open_levels() would reset the very
    // choices being checked. Coming back to the title selected its levels entry, so one confirm is
    // enough.
    tap("ui_accept");
    frames(3);
    // The title replaced the earlier menu, so the old pointer must not be used and the new screen
    // is fetched.
    m = screen<LevelsMenu>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->current_level(), 13);
    EXPECT_EQ(m->when_winning(), 2);
    EXPECT_EQ(m->mirror(), 1);
    EXPECT_EQ(m->swap(), 2);
    EXPECT_EQ(m->mirror_label->text, "Yes");
    EXPECT_EQ(menus->mode(), MenuNavigationCalls::MODE_LEVELS_RANDOM);
}

TEST_F(LevelsMenuTest, LevelSevenWithSameComesBackEachWinAndWithRandomAnotherComes) {
    struct Case {
        const char* name;
        int when_winning_presses;
        bool same_again;
    };
    const Case cases[] = {{"same", 1, true}, {"random", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsMenu* m = open_levels(false, 0);
        ASSERT_NE(m, nullptr);
        for (int i = 0; i < 7; ++i) tap("ui_right");
        tap("ui_down");
        for (int i = 0; i < c.when_winning_presses; ++i) tap("ui_right");
        // Confirming on a value row does not start anything. It moves the selection to "play", and
        // the second confirm below starts the level.
        tap("ui_accept");  // to "play"
        EXPECT_EQ(selection(), 4);
        tap("ui_accept");
        frames(3);
        ASSERT_TRUE(level_running());
        EXPECT_EQ(loader->level_loaded_index, 7);
        // The mode number is the row's value plus one: same (1) gives 2 and random (2) gives 3.
        EXPECT_EQ(menus->mode(), 1 + c.when_winning_presses);
        // Each win is compared with level 7, where the run began, not with the level before it.
        // SetUp seeds the loader with a fixed number, so the random draws repeat from run to run.
        for (int win = 0; win < 2; ++win) {
            loader->next_level(false);
            // The change of level takes many frames, so the index is read only after it has had
            // time to finish.
            frames(130);
            if (c.same_again)
                EXPECT_EQ(loader->level_loaded_index, 7) << "win " << win;
            else
                EXPECT_NE(loader->level_loaded_index, 7) << "win " << win;
        }
        tap("pause");
        ASSERT_NE(screen<PauseMenu>(), nullptr);
        // Leaving through the pause menu ends the running level, so the next case starts again
        // from the menus.
        menus->pause_to_main();
        frames(2);
    }
}

TEST_F(LevelsMenuTest, PreviewsAreReadWhenAskedAndAFewAreKept) {
    auto* previews = dynamic_cast<LevelPreviews*>(main->level_previews.get());
    ASSERT_NE(previews, nullptr);
    // This test opens no menu, so nothing has asked for a picture yet.
    EXPECT_EQ(previews->cached_count(), 0u);
    EXPECT_EQ(LevelPreviews::picture_name(7, LevelPreviewsCalls::MIRROR_SWAP),
              "level7_mirror_swap");
    // Sixteen different levels are meant to overfill the cache. The checks below rely on
    // CACHE_SIZE being under 16, so that level 0 has been pushed out while 15 is still held.
    for (int level = 0; level < 16; ++level)
        EXPECT_TRUE(previews->get_preview(level, LevelPreviewsCalls::PLAIN).valid()) << level;
    EXPECT_EQ(previews->cached_count(), LevelPreviews::CACHE_SIZE);
    // A picture of 448 by 256 pixels at four bytes each takes 458752 bytes, and only the kept ones
    // count.
    EXPECT_EQ(previews->held_bytes(), LevelPreviews::CACHE_SIZE * 448u * 256u * 4u);
    // The last asked are kept; an older one is read again.
    const uint64_t loads = previews->loads();
    sb::Texture again = previews->get_preview(15, LevelPreviewsCalls::PLAIN);
    EXPECT_EQ(previews->loads(), loads);
    EXPECT_EQ(again.size, (Vec2i{448, 256}));
    // Level 0 was asked for first and has been dropped, so this costs exactly one more load.
    previews->get_preview(0, LevelPreviewsCalls::PLAIN);
    EXPECT_EQ(previews->loads(), loads + 1);
    // A level without a picture (the first whose map has not landed) is looked for once.
    int bare = 1;
    // The files on disk decide which level is bare, so the test keeps working as pictures are
    // added. The loop stops at FINAL_LEVEL without looking at its file.
    while (bare < FINAL_LEVEL &&
           std::filesystem::exists(
               std::filesystem::path(STAFFBOUND_SOURCE_DIR) / "assets" / "level_previews" /
               (LevelPreviews::picture_name(bare, LevelPreviewsCalls::SWAP) + ".png")))
        ++bare;
    if (bare == FINAL_LEVEL) bare = LEVEL_COUNT;  // every level has its pictures: one past them
    EXPECT_FALSE(previews->get_preview(bare, LevelPreviewsCalls::SWAP).valid());
    EXPECT_FALSE(previews->get_preview(bare, LevelPreviewsCalls::SWAP).valid());
    EXPECT_FALSE(previews->get_preview(-1, LevelPreviewsCalls::PLAIN).valid());
    // Only the reread of level 0 was added. The two requests for a missing picture and the one for
    // level -1 give an invalid texture and do not count as loads.
    EXPECT_EQ(previews->loads(), loads + 1);
}

}  // namespace
}  // namespace sb::game::testing
