/*
 * Checks the easing curves against reference formulas and then runs whole tweens through a
 * SceneTree. The reference functions build on each other: reference picks the easing and combines
 * ref_in and ref_out, with Bounce derived from ref_bounce_out alone. The tween tests animate local
 * variables by pointer, step the tree with fixed frame times and compare values, callbacks and
 * signals at known moments. Each variable must outlive the iterations that write to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"

namespace sb {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Reference curves written out independently of the engine's implementation.
double ref_in(Trans tr, double x) {
    // c3 is c1 + 1 so that the Back curve ends on target: at x = 1 it gives c3 - c1 = 1.
    const double c1 = 1.70158, c3 = c1 + 1.0, c4 = 2.0 * kPi / 3.0;
    switch (tr) {
        case Trans::Linear:
            return x;
        case Trans::Sine:
            return 1.0 - std::cos(x * kPi / 2.0);
        case Trans::Quad:
            return x * x;
        case Trans::Cubic:
            return x * x * x;
        case Trans::Quart:
            return std::pow(x, 4);
        case Trans::Quint:
            return std::pow(x, 5);
        case Trans::Expo:
            // The formula alone would start at 2^-10, about 0.001, instead of 0.
            return x == 0.0 ? 0.0 : std::pow(2.0, 10.0 * x - 10.0);
        case Trans::Circ:
            return 1.0 - std::sqrt(1.0 - x * x);
        case Trans::Back:
            return c3 * x * x * x - c1 * x * x;
        case Trans::Elastic:
            // Pins both ends exactly; at x = 0 the formula would give about -0.0005.
            if (x == 0.0 || x == 1.0) return x;
            return -std::pow(2.0, 10.0 * x - 10.0) * std::sin((x * 10.0 - 10.75) * c4);
        // Bounce has no formula here, because reference mirrors the out curve for it and does not
        // call ref_in.
        case Trans::Bounce:
            break;
    }
    return 0.0;
}

// Four parabolas with the same steepness, each shifted to its own low point. For x = 0.5 the
// second applies: 0.5 - 1.5 / 2.75 is about -0.04545, its square times 7.5625 is 0.015625, and
// adding 0.75 gives 0.765625. At x = 1 the last one gives 0.015625 + 0.984375 = 1.
double ref_bounce_out(double x) {
    const double n1 = 7.5625, d1 = 2.75;
    if (x < 1.0 / d1) return n1 * x * x;
    if (x < 2.0 / d1) {
        x -= 1.5 / d1;
        return n1 * x * x + 0.75;
    }
    if (x < 2.5 / d1) {
        x -= 2.25 / d1;
        return n1 * x * x + 0.9375;
    }
    x -= 2.625 / d1;
    return n1 * x * x + 0.984375;
}

double ref_out(Trans tr, double x) {
    const double c1 = 1.70158, c3 = c1 + 1.0, c4 = 2.0 * kPi / 3.0;
    switch (tr) {
        case Trans::Linear:
            return x;
        case Trans::Sine:
            return std::sin(x * kPi / 2.0);
        case Trans::Quad:
            return 1.0 - (1.0 - x) * (1.0 - x);
        case Trans::Cubic:
            return 1.0 - std::pow(1.0 - x, 3);
        case Trans::Quart:
            return 1.0 - std::pow(1.0 - x, 4);
        case Trans::Quint:
            return 1.0 - std::pow(1.0 - x, 5);
        case Trans::Expo:
            // Without this case the curve would stop at 1 - 2^-10, about 0.999.
            return x == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * x);
        case Trans::Circ:
            return std::sqrt(1.0 - (x - 1.0) * (x - 1.0));
        case Trans::Back:
            // Starts at 0 because 1 - c3 + c1 = 0, then overshoots 1 before settling there.
            return 1.0 + c3 * std::pow(x - 1.0, 3) + c1 * std::pow(x - 1.0, 2);
        case Trans::Elastic:
            if (x == 0.0 || x == 1.0) return x;
            return std::pow(2.0, -10.0 * x) * std::sin((x * 10.0 - 0.75) * c4) + 1.0;
        case Trans::Bounce:
            return ref_bounce_out(x);
    }
    return 0.0;
}

double reference(Trans tr, Ease e, double x) {
    auto in = [&](double v) {
        // Bounce in is bounce out turned around in both time and value.
        return tr == Trans::Bounce ? 1.0 - ref_bounce_out(1.0 - v) : ref_in(tr, v);
    };
    auto out = [&](double v) { return ref_out(tr, v); };
    switch (e) {
        case Ease::In:
            return in(x);
        case Ease::Out:
            return out(x);
        case Ease::InOut:
            // Each half squeezes a full curve into half the time and half the height. For Quad, x
            // = 0.25 gives in(0.5) / 2 = 0.125 and x = 0.75 gives 0.5 + out(0.5) / 2 = 0.875.
            return x < 0.5 ? in(2 * x) / 2 : 0.5 + out(2 * x - 1) / 2;
        case Ease::OutIn:
            // The same split with the curves swapped: for Quad, x = 0.25 gives out(0.5) / 2 =
            // 0.375.
            return x < 0.5 ? out(2 * x) / 2 : 0.5 + in(2 * x - 1) / 2;
    }
    return 0.0;
}

TEST(Tween, EveryTransitionAndEasingMatchesItsClosedFormCurve) {
    const Trans transitions[] = {Trans::Linear, Trans::Sine,   Trans::Quint,   Trans::Quart,
                                 Trans::Quad,   Trans::Expo,   Trans::Elastic, Trans::Cubic,
                                 Trans::Circ,   Trans::Bounce, Trans::Back};
    const Ease eases[] = {Ease::In, Ease::Out, Ease::InOut, Ease::OutIn};
    const double times[] = {0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9};
    for (Trans tr : transitions)
        for (Ease e : eases) {
            // The ends are compared exactly, without a tolerance, so a finished tween can land
            // precisely on its target. Inner points allow for rounding between two ways of
            // computing the same curve.
            EXPECT_EQ(ease_value(tr, e, 0.0), 0.0);
            EXPECT_EQ(ease_value(tr, e, 1.0), 1.0);
            for (double t : times)
                EXPECT_NEAR(ease_value(tr, e, t), reference(tr, e, t), 1e-9)
                    << "transition " << int(tr) << " ease " << int(e) << " t " << t;
        }
}

TEST(Tween, PropertyValuesOnTheFrameClock) {
    SceneTree tree;
    Node* n = tree.root()->add<Node>("n");
    float value = 0.0f;
    auto t = n->create_tween();
    t->tween_field(&value, 100.0f, 1.0).set_trans(Trans::Quad).set_ease(Ease::Out);
    for (int frame = 1; frame <= 60; ++frame) {
        tree.iteration(1.0 / 60);
        // After frame n the value must sit at n / 60 of the curve, so the very first iteration
        // already moves it. At frame 30 that is 100 * (1 - 0.25) = 75.
        EXPECT_NEAR(value, 100.0 * ref_out(Trans::Quad, frame / 60.0), 1e-3) << frame;
    }
    EXPECT_FALSE(t->is_valid());
    // Exact, as the last frame must write the target itself and not a rounded curve value.
    EXPECT_EQ(value, 100.0f);
}

TEST(Tween, SequenceParallelCallbacksAndCarryOver) {
    SceneTree tree;
    Node* n = tree.root()->add<Node>("n");
    float a = 0.0f, b = 0.0f;
    std::vector<std::string> log;
    auto t = n->create_tween();
    t->tween_field(&a, 1.0f, 0.5);
    // parallel joins this tweener to the step before it, so the step lasts as long as its longer
    // member, 0.5 s, and the callback waits for both.
    t->parallel().tween_field(&b, 2.0f, 0.25);
    t->tween_callback([&] { log.push_back("after both"); });
    t->tween_interval(0.25);
    t->tween_callback([&] { log.push_back("end"); });
    int finished = 0;
    t->finished.connect([&] { ++finished; });
    for (int i = 0; i < 15; ++i) tree.iteration(1.0 / 60);  // 0.25 s
    EXPECT_FLOAT_EQ(b, 2.0f);
    // a is halfway through its 0.5 s while b has finished its 0.25 s.
    EXPECT_NEAR(a, 0.5f, 1e-4);
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < 15; ++i) tree.iteration(1.0 / 60);  // 0.5 s
    // The callback runs in the same frame in which the step before it ends, not one frame later.
    EXPECT_EQ(log, std::vector<std::string>{"after both"});
    for (int i = 0; i < 15; ++i) tree.iteration(1.0 / 60);  // 0.75 s
    // The interval runs from 0.5 s to 0.75 s, and the last callback and finished follow within
    // that same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"after both", "end"}));
    EXPECT_EQ(finished, 1);
}

TEST(Tween, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
    SceneTree tree;
    Node* n = tree.root()->add<Node>("n");
    float killed = 0.0f, completed = 0.0f;
    int calls = 0, finished = 0;
    auto k = n->create_tween();
    k->tween_field(&killed, 10.0f, 1.0);
    auto c = n->create_tween();
    c->tween_field(&completed, 10.0f, 1.0);
    c->tween_callback([&] { ++calls; });
    c->finished.connect([&] { ++finished; });
    for (int i = 0; i < 30; ++i) tree.iteration(1.0 / 60);
    k->kill();
    // Jumping to the end also runs the callback still ahead and emits finished, once each.
    c->complete();
    float at_kill = killed;
    // 30 frames are 0.5 s, half of the way to 10.
    EXPECT_NEAR(at_kill, 5.0f, 1e-3);
    EXPECT_EQ(completed, 10.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(finished, 1);
    // A further second shows that neither tween does anything more, and that the tree has let go
    // of both.
    for (int i = 0; i < 60; ++i) tree.iteration(1.0 / 60);
    EXPECT_EQ(killed, at_kill);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tree.tween_count(), 0u);
}

TEST(Tween, PauseModesAndFreedNodes) {
    SceneTree tree;
    Node* pausable = tree.root()->add<Node>("pausable");
    Node* always = tree.root()->add<Node>("always");
    always->set_process_mode(Node::ProcessMode::Always);
    float p = 0.0f, a = 0.0f, unbound = 0.0f, process = 0.0f, freed = 0.0f;
    // A tween made by a node follows that node's process mode: this one holds during the pause,
    // the next one runs on.
    pausable->create_tween()->tween_field(&p, 1.0f, 0.5);
    always->create_tween()->tween_field(&a, 1.0f, 0.5);
    // With no node to follow, a tween holds during the pause unless its own pause mode is Process.
    tree.create_tween()->tween_field(&unbound, 1.0f, 0.5);
    tree.create_tween()->set_pause_mode(Tween::PauseMode::Process).tween_field(&process, 1.0f, 0.5);
    Node* doomed = tree.root()->add<Node>("doomed");
    auto dt = doomed->create_tween();
    dt->tween_field(&freed, 1.0f, 0.5);
    tree.set_paused(true);
    // The tree is paused before the first frame, so the tween of doomed cannot advance in the
    // frame that frees its node. Its field must stay at 0 even after the pause ends.
    doomed->queue_free();
    // 30 frames are 0.5 s, the full length of these tweens.
    for (int i = 0; i < 30; ++i) tree.iteration(1.0 / 60);
    EXPECT_EQ(p, 0.0f);
    EXPECT_EQ(unbound, 0.0f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(process, 1.0f);
    tree.set_paused(false);
    for (int i = 0; i < 30; ++i) tree.iteration(1.0 / 60);
    EXPECT_EQ(p, 1.0f);
    EXPECT_EQ(unbound, 1.0f);
    EXPECT_EQ(freed, 0.0f);
    EXPECT_FALSE(dt->is_valid());
}

TEST(Tween, PhysicsClockTweensAdvanceOnlyInFixedSteps) {
    SceneTree tree;
    Node* n = tree.root()->add<Node>("n");
    float v = 0.0f;
    auto t = n->create_tween();
    t->set_process_mode(Tween::Clock::Physics);
    t->tween_field(&v, 1.0f, 1.0);
    // Frames of 1/120 s: a fixed step every other frame.
    for (int i = 0; i < 60; ++i) tree.iteration(1.0 / 120);
    // 60 frames of 1/120 s are 0.5 s, or 30 fixed steps, which is half of the tween.
    EXPECT_NEAR(v, 0.5f, 1e-3);
}

TEST(Tween, LoopsRestartFromTheBeginning) {
    SceneTree tree;
    Node* n = tree.root()->add<Node>("n");
    int calls = 0, loops = 0;
    auto t = n->create_tween();
    t->set_loops(3);
    t->tween_interval(0.1);
    t->tween_callback([&] { ++calls; });
    t->loop_finished.connect([&](int) { ++loops; });
    // Three rounds of 0.1 s fit easily into this second, leaving plenty of time for a fourth to
    // show up if the limit failed.
    for (int i = 0; i < 60; ++i) tree.iteration(1.0 / 60);
    EXPECT_EQ(calls, 3);
    // The last round reports loop_finished as well.
    EXPECT_EQ(loops, 3);
    EXPECT_FALSE(t->is_valid());
}

TEST(Tween, FromAndRelative) {
    SceneTree tree;
    Node* n = tree.root()->add<Node>("n");
    Vec2 pos{10.0f, 10.0f};
    auto t = n->create_tween();
    // The target is an offset from the start: (10, 10) + (5, -5) = (15, 5).
    t->tween_field(&pos, Vec2{5.0f, -5.0f}, 0.5).as_relative();
    float f = 3.0f;
    // from replaces the current value 3 as the start. One frame later f is just below 1, whereas a
    // start at 3 would still leave it well above.
    t->parallel().tween_field(&f, 0.0f, 0.5).from(1.0f);
    tree.iteration(1.0 / 60);
    EXPECT_LT(f, 1.0f);
    for (int i = 0; i < 40; ++i) tree.iteration(1.0 / 60);
    EXPECT_EQ(pos, (Vec2{15.0f, 5.0f}));
    EXPECT_EQ(f, 0.0f);
}

}  // namespace
}  // namespace sb
