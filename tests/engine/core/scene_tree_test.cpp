/*
 * Feeds a SceneTree chosen frame times and checks what it derives from them: the number of fixed
 * steps, when deferred calls and timers run, and which clock new tweens get. PHYSICS_DELTA is 1/60
 * s, so the tests count time in iterations: 6 make 0.1 s and 60 make one second. Pausing stops
 * pausable timers without losing the time they have left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/core/tween.hpp"

namespace sb {
namespace {

// Call 1 defers 4 while 2 and 3 are already waiting, so 4 lands behind them, and 4 in turn defers
// 5. All of them run within the one iteration.
TEST(SceneTree, DeferredCallsRunInOrderIncludingOnesDeferredFromDeferredCalls) {
    SceneTree tree;
    std::vector<int> order;
    tree.call_deferred([&] {
        order.push_back(1);
        tree.call_deferred([&] {
            order.push_back(4);
            tree.call_deferred([&] { order.push_back(5); });
        });
    });
    tree.call_deferred([&] { order.push_back(2); });
    tree.call_deferred([&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());
    tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(SceneTree, FixedStepCountFollowsTheAccumulatorForUnevenFrames) {
    struct Row {
        std::vector<double> frames;
        std::vector<int> steps;
    };
    const double d = SceneTree::PHYSICS_DELTA;
    // Unused time carries over to the next frame. In the third row 2.5 d runs 2 steps and keeps
    // 0.5 d, the next 0.5 d completes one step, and the last d gives one more. Three frames of
    // 1/144 s add up to 1/48 s, which first passes 1/60 s on the third.
    const Row rows[] = {
        {{d, d, d}, {1, 1, 1}},
        {{d * 0.5, d * 0.5, d * 0.5, d * 0.5}, {0, 1, 0, 1}},
        {{d * 2.5, d * 0.5, d}, {2, 1, 1}},
        {{1.0 / 144, 1.0 / 144, 1.0 / 144}, {0, 0, 1}},
        {{1.0 / 30}, {2}},
        // A stall of a whole second runs at most 8 steps and drops the rest.
        {{1.0, d}, {8, 1}},
        // Nonsense frame times run no step.
        {{-1.0, std::numeric_limits<double>::quiet_NaN()}, {0, 0}},
    };
    for (const Row& row : rows) {
        // A fresh tree per row keeps leftover time from leaking into the next one.
        SceneTree tree;
        std::vector<int> got;
        for (double f : row.frames) {
            tree.iteration(f);
            got.push_back(tree.last_physics_steps());
        }
        EXPECT_EQ(got, row.steps);
    }
}

TEST(SceneTree, OneShotTimersRespectPauseUnlessAskedToRunAlways) {
    SceneTree tree;
    int pausable = 0, always = 0, physics = 0;
    tree.create_timer(0.1, false)->timeout.connect([&] { ++pausable; });
    tree.create_timer(0.1, true)->timeout.connect([&] { ++always; });
    tree.create_timer(0.1, false, true)->timeout.connect([&] { ++physics; });
    tree.set_paused(true);
    // 12 frames are 0.2 s, twice the timers' length, so a timer that ignored the pause would show
    // up here.
    for (int i = 0; i < 12; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(always, 1);
    EXPECT_EQ(pausable, 0);
    EXPECT_EQ(physics, 0);
    tree.set_paused(false);
    // Five frames are about 0.083 s, still short of 0.1 s; the sixth completes it. The paused
    // frames therefore counted for nothing.
    for (int i = 0; i < 5; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(pausable, 0);
    tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(pausable, 1);
    EXPECT_EQ(physics, 1);
    EXPECT_EQ(always, 1);
    // Timers that have fired are dropped by the tree.
    EXPECT_EQ(tree.timer_count(), 0u);
}

TEST(SceneTree, CancelledTimerNeverFires) {
    SceneTree tree;
    int fired = 0;
    auto t = tree.create_timer(0.05);
    t->timeout.connect([&] { ++fired; });
    t->cancel();
    // Ten frames are about 0.167 s, well past the 0.05 s at which the timer would have fired.
    for (int i = 0; i < 10; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(fired, 0);
}

TEST(TimerNode, RepeatsOrStopsAndPausesWithItsNode) {
    SceneTree tree;
    auto* t = tree.root()->add<Timer>();
    t->one_shot = false;
    int fired = 0;
    t->timeout.connect([&] { ++fired; });
    t->start(0.25);
    for (int i = 0; i < 60; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    // One second holds four periods of 0.25 s.
    EXPECT_EQ(fired, 4);
    tree.set_paused(true);
    for (int i = 0; i < 60; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(fired, 4);
    tree.set_paused(false);
    t->one_shot = true;
    t->start(0.1);
    for (int i = 0; i < 60; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    // The restarted timer adds a single firing to the earlier four, although a second has room for
    // ten periods of 0.1 s.
    EXPECT_EQ(fired, 5);
    EXPECT_TRUE(t->is_stopped());
}

TEST(SceneTree, MeasuredFrameRateSendsNewTweensToTheFixedClockWhenSlow) {
    SceneTree tree;
    Node* n = tree.root()->add<Node>("n");
    EXPECT_EQ(n->create_tween()->clock(), Tween::Clock::Idle);
    for (int i = 0; i < 40; ++i) tree.iteration(1.0 / 60);
    EXPECT_EQ(n->create_tween()->clock(), Tween::Clock::Idle);
    // 40 slow frames are enough for the measured rate to settle at 30. The clock is chosen when a
    // tween is created, so each check creates a new one.
    for (int i = 0; i < 40; ++i) tree.iteration(1.0 / 30);
    EXPECT_NEAR(tree.measured_fps(), 30.0, 0.01);
    EXPECT_EQ(n->create_tween()->clock(), Tween::Clock::Physics);
    EXPECT_EQ(tree.create_tween()->clock(), Tween::Clock::Physics);
}

}  // namespace
}  // namespace sb
