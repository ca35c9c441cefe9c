// The level's time bar: waiting for the first input, the two bars, stopping.
#include "game/level/level_timer.hpp"
#include "tests/game/player/player_test_support.hpp"

namespace sb::game::testing {
namespace {

// Timer and characters are added by separate calls so that a test can choose which comes first.
// Each test also calls initialize itself, because the timer's times differ from test to test.
class LevelTimerTest : public PlayerWorld {
  protected:
    // The tree owns the timer; the returned pointer is only good while the node lives.
    LevelTimer* make_timer() { return tree.root()->add_child_typed(build_level_timer_scene()); }
    void two_characters() {
        left = add_chara({100.0f, 100.0f}, -1);
        right = add_chara({300.0f, 100.0f}, 1);
    }
    PlayerChara* left = nullptr;
    PlayerChara* right = nullptr;
};

struct BarCase {
    const char* what;
    // with_extra is the whole time including the extra part, not the extra part alone.
    double time, with_extra;
    // 128 * time / with_extra: 3 of 4 seconds give 96 px, 2 of 4 give 64 px.
    float bar_width;         // the level's own part of the 128 px
    double bar_empty_after;  // seconds
};

// Adds only the parameter, because the fixture already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class Bars : public LevelTimerTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(Bars, ShrinkTowardTheirCentre) {
    const BarCase& p = GetParam();
    two_characters();
    LevelTimer* t = make_timer();
    t->initialize(p.time, p.with_extra);
    EXPECT_FLOAT_EQ(t->bar->size.x, p.bar_width);
    // Starting at minus half the width keeps the bar centred on x = 0: a 64 px bar begins at -32.
    EXPECT_FLOAT_EQ(t->bar->position.x, -p.bar_width / 2.0f);
    EXPECT_FLOAT_EQ(t->bar_extra->size.x, 128.0f);
    frames(30);
    EXPECT_FALSE(t->is_started());  // waits for the first input
    EXPECT_FLOAT_EQ(t->bar_extra->size.x, 128.0f);
    left->emit_first_input();
    EXPECT_TRUE(t->is_started());
    // Runs one frame beyond the bar's time, 121 frames for 2 seconds, so that a rounding remainder
    // in the summed steps cannot leave a sliver of the bar.
    frames(static_cast<int>(p.bar_empty_after * 60.0) + 1);
    EXPECT_FLOAT_EQ(t->bar->size.x, 0.0f);
    EXPECT_FLOAT_EQ(t->bar_shadow->size.x, 0.0f);
    if (p.with_extra > p.time)
        EXPECT_GT(t->bar_extra->size.x, 0.0f);
    else
        EXPECT_FLOAT_EQ(t->bar_extra->size.x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, Bars,
                         ::testing::Values(BarCase{"no_extra_time", 2.0, 2.0, 128.0f, 2.0},
                                           BarCase{"double_time", 2.0, 4.0, 64.0f, 2.0},
                                           BarCase{"a_third_more", 3.0, 4.0, 96.0f, 3.0}),
                         [](const ::testing::TestParamInfo<BarCase>& info) {
                             return std::string(info.param.what);
                         });

// The timer is in the tree first here, so it has to notice characters that are added some frames
// later.
TEST_F(LevelTimerTest, ConnectsToCharactersThatArriveLaterAndStartsOnce) {
    LevelTimer* t = make_timer();
    t->initialize(5.0, 5.0);
    frames(2);
    two_characters();
    frames(2);
    right->emit_first_input();
    EXPECT_TRUE(t->is_started());
    left->emit_first_input();  // a second first input changes nothing
    EXPECT_TRUE(t->is_started());
    // Re-initialising a running timer (extra time changed in the menu) has no effect.
    const float width = t->bar->size.x;
    // Had these values been taken, the time would read 2 and the bar would be at most 64 px wide.
    t->initialize(1.0, 2.0);
    EXPECT_DOUBLE_EQ(t->get_time(), 5.0);
    EXPECT_FLOAT_EQ(t->bar->size.x, width);
}

TEST_F(LevelTimerTest, BeforeItStartsANewExtraTimeResizesTheBars) {
    two_characters();
    LevelTimer* t = make_timer();
    t->initialize(10.0, 10.0);
    // Before the first input a second call does count: 128 * 10 / 20 = 64 px, and get_time gives
    // the total of 20.
    t->initialize(10.0, 20.0);
    EXPECT_FLOAT_EQ(t->bar->size.x, 64.0f);
    EXPECT_DOUBLE_EQ(t->get_time(), 20.0);
}

TEST_F(LevelTimerTest, StopHoldsTheBarsAndTheTimeOut) {
    two_characters();
    LevelTimer* t = make_timer();
    t->initialize(1.0, 1.0);
    left->emit_first_input();
    frames(30);
    t->stop_timer();
    const float width = t->bar->size.x;
    // Shows that the timer was stopped midway and had not simply run out.
    EXPECT_GT(width, 0.0f);
    // With the 30 frames before, this makes 2 seconds, well past the limit of 1 second, so a timer
    // still running would have timed out.
    frames(90);
    EXPECT_FLOAT_EQ(t->bar->size.x, width);
    EXPECT_FALSE(left->disable_reset);  // no time-out reached the characters
    EXPECT_EQ(t->bar->self_modulate, LevelTimer::BAR_STOPPED);
}

TEST_F(LevelTimerTest, DisabledOrNoLimit) {
    two_characters();
    LevelTimer* disabled = make_timer();
    // Set before initialize and before the first input, which then must not start the timer.
    disabled->set_disable_timer(true);
    disabled->initialize(5.0, 5.0);
    left->emit_first_input();
    EXPECT_FALSE(disabled->is_started());

    // A handle turns false once its node is freed, where a plain pointer would dangle. The frame
    // after initialize gives the timer time to go.
    Handle<LevelTimer> none(make_timer());
    none->initialize(0.0, 0.0);
    frames();
    EXPECT_FALSE(none);  // a level without a limit has no timer
}

}  // namespace
}  // namespace sb::game::testing
