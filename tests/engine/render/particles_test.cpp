/*
 * Tests a particle emitter: when particles are born and die, how they move, and in which space
 * they are drawn. Most tests set the public fields and then call advance with fixed time steps,
 * reading the live count or the particle list after it. The finished signal marks the moment when
 * emission has stopped and the last particle is gone. Expected counts and distances follow from
 * amount, lifetime and elapsed time.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/cpu_particles2d.hpp"
#include "engine/render/sprite_batch.hpp"

namespace sb {
namespace {

constexpr double STEP = 1.0 / 60.0;

TEST(CPUParticles2D, OneShotSendsItsBatchOnceAndFinishesOnce) {
    CPUParticles2D p;
    p.amount = 6;
    p.lifetime = 0.5;
    p.one_shot = true;
    // Full explosiveness puts all births at the start of the cycle, so the first step already
    // yields the six particles.
    p.explosiveness = 1.0f;
    int finished = 0;
    p.finished.connect([&] { ++finished; });
    p.advance(STEP);
    EXPECT_EQ(p.live_count(), 6u);
    // One second is twice the lifetime, which leaves time for a wrong second batch or signal to
    // show up.
    for (int i = 0; i < 60; ++i) p.advance(STEP);
    EXPECT_FALSE(p.is_emitting());
    EXPECT_EQ(p.live_count(), 0u);
    EXPECT_EQ(finished, 1);
    // Restarting sends a new batch and finishes again.
    p.restart();
    p.advance(STEP);
    EXPECT_EQ(p.live_count(), 6u);
    for (int i = 0; i < 60; ++i) p.advance(STEP);
    EXPECT_EQ(finished, 2);
}

TEST(CPUParticles2D, ContinuousEmissionSpreadsBirthsAndNeverExceedsTheAmount) {
    CPUParticles2D p;
    p.amount = 10;
    p.lifetime = 1.0;
    size_t most = 0;
    for (int i = 0; i < 30; ++i) p.advance(STEP);
    // Ten births spread over 1 s are 0.1 s apart, so about five exist after 0.5 s; the range
    // allows one either way for rounding.
    EXPECT_GE(p.live_count(), 4u);
    EXPECT_LE(p.live_count(), 6u);
    for (int i = 0; i < 300; ++i) {
        p.advance(STEP);
        most = std::max(most, p.live_count());
    }
    EXPECT_LE(most, 10u);
    EXPECT_GE(most, 9u);
    // Stopping lets the live ones fade out.
    p.set_emitting(false);
    // Connecting after emission stops is early enough, because the signal waits for the live
    // particles to die, at most 1 s later. The 70 steps cover 1.17 s.
    int finished = 0;
    p.finished.connect([&] { ++finished; });
    for (int i = 0; i < 70; ++i) p.advance(STEP);
    EXPECT_EQ(p.live_count(), 0u);
    EXPECT_EQ(finished, 1);
}

TEST(CPUParticles2D, MovesByVelocityAndGravityWithinTheSpread) {
    CPUParticles2D p;
    p.amount = 50;
    p.lifetime = 2.0;
    p.explosiveness = 1.0f;
    p.direction = {0.0f, -1.0f};
    p.spread = 30.0f;
    p.initial_velocity_min = p.initial_velocity_max = 100.0f;
    p.gravity = {0.0f, 0.0f};
    p.advance(STEP);
    // Distance is 100 * 0.5 = 50, with nothing added for the earlier step: a particle does not
    // move in the step that bears it.
    p.advance(0.5);
    for (const auto& q : p.particles()) {
        ASSERT_TRUE(q.alive);
        EXPECT_NEAR(q.position.length(), 50.0f, 0.01f);
        // With y pointing down, atan2(x, -y) is zero straight up, so this is the angle from the
        // emitter's direction; spread applies to either side.
        float off = std::fabs(rad_to_deg(std::atan2(q.position.x, -q.position.y)));
        EXPECT_LE(off, 30.01f);
    }
    CPUParticles2D falling;
    falling.amount = 1;
    falling.lifetime = 5.0;
    falling.gravity = {0.0f, 10.0f};
    falling.advance(STEP);
    falling.advance(1.0);
    EXPECT_NEAR(falling.particles()[0].velocity.y, 10.0f, 1e-4f);
}

TEST(CPUParticles2D, WorldParticlesStayBehindWhenTheEmitterMoves) {
    SceneTree tree;
    auto* parent = tree.root()->add<Node2D>();
    auto* p = parent->add<CPUParticles2D>();
    p->amount = 1;
    p->lifetime = 5.0;
    p->gravity = {};
    parent->position = {100, 50};
    tree.iteration(STEP);
    parent->position = {300, 50};
    tree.iteration(STEP);
    SpriteBatch batch;
    draw_tree(tree.root(), batch);
    ASSERT_EQ(batch.sprite_count(), 1u);
    // The particle was born at x 100 and its quad is one unit wide and centred, hence 99.5,
    // although the emitter is now at 300.
    EXPECT_NEAR(batch.sprites()[0].transform.origin.x, 99.5f, 1e-4f);

    p->local_coords = true;
    // The old particle would live for 5 s, so a restart is needed to get one born under the new
    // setting.
    p->restart();
    tree.iteration(STEP);
    batch.clear();
    draw_tree(tree.root(), batch);
    EXPECT_NEAR(batch.sprites()[0].transform.origin.x, 299.5f, 1e-4f);
}

TEST(CPUParticles2D, SameSeedSameParticles) {
    auto run = [](uint32_t seed) {
        CPUParticles2D p;
        p.seed = seed;
        p.amount = 5;
        p.spread = 180.0f;
        p.initial_velocity_max = 40.0f;
        for (int i = 0; i < 20; ++i) p.advance(STEP);
        std::vector<float> xs;
        for (const auto& q : p.particles()) xs.push_back(q.position.x);
        return xs;
    };
    // Exact equality is intended: the same seed and steps must repeat the same floats in the same
    // slots.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

}  // namespace
}  // namespace sb
