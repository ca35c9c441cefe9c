// The touch sticks' stroke rules, alone and on a stick fed touch events: strokes too short or too
// quick do nothing, a held stroke keeps running, jumps are taps, the diagonal rules, a second
// thumb, a thumb crossing the middle, and the screen density.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/display.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"
#include "game/touch/touch_controller.hpp"
#include "game/touch/touch_screen.hpp"

namespace sb::game::testing {
namespace {

using G = TouchController::Gesture;
constexpr float PI = std::numbers::pi_v<float>;

float deg(float d) {
    return d * PI / 180.0f;
}

TEST(TouchStrokeRules, SectorsAndTheirRules) {
    struct Case {
        const char* name;
        float d;
        float angle_deg;
        bool release;
        bool left_held;
        bool right_held;
        G last;
        bool left_side;
        int level;
        G expected;
    };
    // clang-format off
    const Case cases[] = {
        {"too short to be anything", 30, -90, false, false, false, G::None, true, 1, G::None},
        {"a jump needs 50", 45, -90, false, false, false, G::None, true, 1, G::None},
        {"straight up", 55, -90, false, false, false, G::None, true, 1, G::Up},
        {"a release needs more than 50", 50, 0, true, false, false, G::None, true, 1, G::None},
        {"released right", 55, 0, true, false, false, G::None, true, 1, G::Right},
        {"up while running right jumps right", 55, -90, false, false, true, G::Right, true, 1, G::UpRight},
        {"up-left above -135 while running right", 55, -130, false, false, true, G::Right, true, 1, G::UpLeft},
        {"up-left at -135 while running right turns only", 55, -135, false, false, true, G::Right, true, 1, G::Left},
        {"down-right after a jump left", 55, 45, false, true, false, G::UpLeft, true, 1, G::None},
        {"down-right after a jump left, right stick in level 64", 55, 45, false, true, false, G::UpLeft, false, 64, G::Right},
        {"down-right after an undone jump", 55, 45, false, false, false, G::UndoJump, false, 64, G::None},
        {"straight down", 35, 90, false, false, false, G::None, true, 1, G::UndoJump},
        {"down-left after an undone jump", 55, 135, false, false, false, G::UndoJump, true, 1, G::None},
        {"down-left runs left", 55, 135, false, false, false, G::None, true, 1, G::Left},
        {"left after a jump right needs 60", 55, -170, false, false, false, G::UpRight, true, 1, G::None},
        {"left after a jump right, long", 65, -170, false, false, false, G::UpRight, true, 1, G::Left},
        {"dead left after a jump right", 65, 180, false, false, false, G::UpRight, true, 1, G::None},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchController::StrokeContext ctx;
        ctx.left_side = c.left_side;
        ctx.left_held = c.left_held;
        ctx.right_held = c.right_held;
        ctx.last = c.last;
        ctx.level = c.level;
        EXPECT_EQ(TouchController::classify(c.d, deg(c.angle_deg), c.release, ctx), c.expected)
            << gesture_name(TouchController::classify(c.d, deg(c.angle_deg), c.release, ctx));
    }
}

TEST(TouchStrokeRules, ScreensWithoutADensityCountAs160Dpi) {
    EXPECT_FLOAT_EQ(screen_size_factor(420.0f), 1.0f);
    for (float dpi : {0.0f, -96.0f, std::nanf("")}) {
        SCOPED_TRACE(dpi);
        const float factor = screen_size_factor(dpi);
        ASSERT_TRUE(std::isfinite(factor));
        EXPECT_FLOAT_EQ(factor, screen_size_factor(FALLBACK_DPI));
        // 60 pixels to the right reach as far as on a 160 dpi screen: well past a run's 50.
        TouchController::StrokeContext ctx;
        EXPECT_EQ(TouchController::classify(60.0f * factor, 0.0f, false, ctx),
                  TouchController::classify(60.0f * 420.0f / 160.0f, 0.0f, false, ctx));
        EXPECT_EQ(TouchController::classify(60.0f * factor, 0.0f, false, ctx), G::Right);
    }
}

// A stick of the right half on a 2400 by 1080 screen of 420 dpi, fed events as SDL sends them.
class TouchStick : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{true, false});
        Display& d = tree.service<Display>();
        d.set_window_size({2400, 1080});
        d.set_screen_dpi(420.0f);
        InputMap& map = InputMap::of(tree);
        for (const char* a : {action::LEFT_R, action::RIGHT_R, action::UP_R, action::LEFT_L,
                              action::RIGHT_L, action::UP_L})
            map.add_action(a);
        stick = static_cast<TouchController*>(
            tree.root()->add_child(std::make_unique<TouchController>(false)));
        stick->enable();
        // After the stick's own connection: a tap it makes is seen here as a fresh press.
        map.input_event.connect([this](const InputEvent&) {
            if (InputMap::of(tree).is_action_just_pressed(action::UP_R) &&
                !InputMap::of(tree).is_action_pressed(action::UP_R))
                ++jumps;
        });
    }
    void TearDown() override { Global::reinit(build_flags()); }

    void frame() { tree.iteration(SceneTree::PHYSICS_DELTA); }
    void press(int finger, Vec2 at) {
        InputMap::of(tree).parse_input_event(InputEvent::screen_touch(finger, true, at));
    }
    void drag(int finger, Vec2 at) {
        InputMap::of(tree).parse_input_event(InputEvent::screen_drag(finger, at));
    }
    void lift(int finger, Vec2 at) {
        InputMap::of(tree).parse_input_event(InputEvent::screen_touch(finger, false, at));
    }
    bool held(const char* a) { return InputMap::of(tree).is_action_pressed(a); }
    // Jumps tapped since the last call, as the events that made them saw them.
    int taps_next_frame() {
        const int n = jumps;
        jumps = 0;
        frame();
        return n;
    }

    SceneTree tree;
    TouchController* stick = nullptr;
    int jumps = 0;
};

TEST_F(TouchStick, ATapOrAQuickFlickDoesNothing) {
    const Vec2 o{1800, 700};
    press(0, o);
    frame();
    lift(0, o);
    frame();
    // One drag only: the first drag of a touch is never used, even if the release is far.
    press(1, o);
    drag(1, o + Vec2{0, -80});
    lift(1, o + Vec2{0, -80});
    frame();
    EXPECT_EQ(stick->last_gesture(), G::None);
    EXPECT_FALSE(held(action::LEFT_R) || held(action::RIGHT_R) || held(action::UP_R));
}

TEST_F(TouchStick, AFlickUpJumpsOnceAndLetsGoOfEverything) {
    const Vec2 o{1800, 700};
    press(0, o);
    drag(0, o + Vec2{0, -10});
    frame();
    drag(0, o + Vec2{0, -40});
    frame();
    EXPECT_EQ(stick->last_gesture(), G::None);  // 40 is not yet a jump
    lift(0, o + Vec2{0, -55});
    EXPECT_EQ(taps_next_frame(), 1);
    EXPECT_FALSE(held(action::UP_R) || held(action::LEFT_R) || held(action::RIGHT_R));
    EXPECT_FALSE(stick->is_touching());
}

TEST_F(TouchStick, AStrokeToTheSideRunsUntilTheNextStrokeOrTheLift) {
    const Vec2 o{1800, 700};
    press(0, o);
    drag(0, o + Vec2{5, 0});
    drag(0, o + Vec2{60, 0});
    frame();
    EXPECT_TRUE(held(action::RIGHT_R));
    for (int i = 0; i < 40; ++i) frame();  // the thumb rests
    EXPECT_TRUE(held(action::RIGHT_R));
    // Back to the left: it turns.
    drag(0, o);
    frame();
    drag(0, o + Vec2{-60, 0});
    frame();
    EXPECT_TRUE(held(action::LEFT_R));
    EXPECT_FALSE(held(action::RIGHT_R));
    // Straight up while running: a jump that keeps the run.
    const Vec2 p = o + Vec2{-60, 0};
    drag(0, p + Vec2{0, -60});
    EXPECT_EQ(stick->last_gesture(), G::UpLeft);
    EXPECT_EQ(taps_next_frame(), 1);
    EXPECT_TRUE(held(action::LEFT_R));
    // The lift stops it.
    lift(0, p + Vec2{0, -60});
    frame();
    EXPECT_FALSE(held(action::LEFT_R));
    EXPECT_FALSE(held(action::RIGHT_R));
}

TEST_F(TouchStick, ASecondThumbOnTheSameHalfTakesOver) {
    press(0, {1800, 700});
    drag(0, {1810, 700});
    press(1, {2000, 500});
    EXPECT_EQ(stick->touch_index(), 1);
    EXPECT_EQ(stick->gesture_origin(), (Vec2{2000, 500}));
    drag(1, {2070, 500});
    frame();
    EXPECT_TRUE(held(action::RIGHT_R));
    // The first thumb's lift is no longer this stick's business.
    lift(0, {1810, 700});
    EXPECT_TRUE(stick->is_touching());
}

TEST_F(TouchStick, AThumbCrossingTheMiddleKeepsItsActionsUntilItLifts) {
    press(0, {1300, 700});
    drag(0, {1310, 700});
    drag(0, {1370, 700});
    frame();
    ASSERT_TRUE(held(action::RIGHT_R));
    // Over on the left half its drags are ignored...
    drag(0, {1100, 700});
    drag(0, {1000, 700});
    frame();
    EXPECT_TRUE(held(action::RIGHT_R));
    EXPECT_TRUE(stick->is_touching());
    // ...and its lift over there resets the stick.
    lift(0, {1000, 700});
    EXPECT_FALSE(held(action::RIGHT_R));
    EXPECT_FALSE(stick->is_touching());
}

TEST_F(TouchStick, DisablingForgetsTheThumbButKeepsItsActions) {
    press(0, {1800, 700});
    drag(0, {1805, 700});
    drag(0, {1860, 700});
    ASSERT_TRUE(stick->is_touching());
    stick->disable();
    EXPECT_FALSE(stick->is_touching());
    EXPECT_TRUE(held(action::RIGHT_R));
    // Nothing it does not see can wake it: enabled again, the old thumb is not followed.
    stick->enable();
    EXPECT_FALSE(stick->is_touching());
    drag(0, {1900, 700});
    EXPECT_FALSE(stick->is_touching());
}

TEST_F(TouchStick, DistancesFollowTheScreensDensity) {
    // On a 160 dpi screen 25 pixels are 65 of the reference screen: a run.
    tree.service<Display>().set_screen_dpi(160.0f);
    stick->resize();
    press(0, {1800, 700});
    drag(0, {1801, 700});
    drag(0, {1825, 700});
    frame();
    EXPECT_TRUE(held(action::RIGHT_R));
}

}  // namespace
}  // namespace sb::game::testing
