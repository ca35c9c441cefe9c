// The speedrun clock in levels: the digits it draws for a time, its freeze at the display's end,
// and when it shows.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "game/level/speedrun_timer.hpp"
#include "game/state/global.hpp"

namespace sb::game::testing {
namespace {

TEST(SpeedrunTimerDigits, SplitsATimeIntoItsDigitsAndStopsAtTenHours) {
    constexpr double H = 3600.0;
    struct Case {
        const char* name;
        double seconds;
        SpeedrunDigits digits;
    };
    // Digits are hours, minutes, seconds and milliseconds, then the flag for the end of the
    // display. 125.5 seconds past the hour are 2 minutes and 5.5 seconds, hence {0, 2}, {0, 5},
    // {5, 0, 0}. 1.001 has no exact binary form, so its last digit must survive rounding. The last
    // millisecond before 10 hours shows the same digits as 10 hours itself and differs only in the
    // flag. A negative time counts as zero.
    const Case cases[] = {
        {"nothing", 0.0, {0, {0, 0}, {0, 0}, {0, 0, 0}, false}},
        {"1 h 2 min 5.5 s", H + 125.5, {1, {0, 2}, {0, 5}, {5, 0, 0}, false}},
        {"a millisecond", 1.001, {0, {0, 0}, {0, 1}, {0, 0, 1}, false}},
        {"just under 10 h", 10 * H - 0.001, {9, {5, 9}, {5, 9}, {9, 9, 9}, false}},
        {"10 h", 10 * H, {9, {5, 9}, {5, 9}, {9, 9, 9}, true}},
        {"42 h", 42 * H, {9, {5, 9}, {5, 9}, {9, 9, 9}, true}},
        {"negative", -1.0, {0, {0, 0}, {0, 0}, {0, 0, 0}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(speedrun_digits(c.seconds), c.digits);
    }
}

class SpeedrunTimerShown : public ::testing::Test {
  protected:
    // Global outlives the single test, so it is reset before and after to keep the mode flags and
    // the time from leaking.
    void SetUp() override { Global::get().reset(); }
    void TearDown() override { Global::get().reset(); }
    SpeedrunTimer* place() {
        auto timer = build_speedrun_timer_scene();
        return static_cast<SpeedrunTimer*>(tree.root()->add_child(std::move(timer)));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    sb::SceneTree tree;
};

TEST_F(SpeedrunTimerShown, OnlyInStoryModeWithTheTimerAndFrozenAtItsEnd) {
    struct Case {
        const char* name;
        bool story;
        bool speedrun;
        bool shown;
    };
    // Either flag alone is not enough; the clock shows only with both.
    const Case cases[] = {
        {"levels mode", false, true, false},
        {"story without the timer", true, false, false},
        {"story with the timer", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Global& g = Global::get();
        g.in_story_mode = c.story;
        g.speedrun_mode = c.speedrun;
        g.speedrun_time = 3600.0 + 125.5;
        SpeedrunTimer* timer = place();
        // The timer takes its state from Global while the tree runs, so a frame has to pass before
        // it is checked.
        step();
        EXPECT_EQ(timer->visible, c.shown);
        EXPECT_EQ(timer->is_showing(), c.shown);
        if (c.shown) {
            EXPECT_EQ(timer->shown_text(), "1.02.05.500");
        }
        // Frees the timer and runs the frame that removes it, so that the next case starts without
        // it.
        timer->queue_free();
        step();
    }
    Global& g = Global::get();
    // The mode flags are still on from the last case, so this timer shows. At 10 hours and 3
    // seconds it is past the end of its display from its first frame.
    g.speedrun_time = 10 * 3600.0 + 3.0;
    SpeedrunTimer* timer = place();
    step();
    EXPECT_TRUE(timer->max_reached());
    EXPECT_EQ(timer->shown_text(), "9.59.59.999");
    g.speedrun_time = 5.0;  // the clock counts on; the display stays at its end
    step();
    EXPECT_EQ(timer->shown_text(), "9.59.59.999");
}

}  // namespace
}  // namespace sb::game::testing
