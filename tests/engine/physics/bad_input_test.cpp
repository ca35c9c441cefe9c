#include <cmath>
#include <limits>

#include "tests/engine/physics/physics_fixture.hpp"

namespace sb::test {
namespace {

using BadInput = PhysicsScene;

const std::vector<std::string> BOX_ROOM = {
    "##########", "#........#", "#........#", "#........#", "#........#", "##########",
};

TEST_F(BadInput, NonFiniteAndHugeVelocitiesNeverMakeNaNOrTunnel) {
    add_tiles(BOX_ROOM);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec2 velocities[] = {{nan, 0.0f},    {0.0f, nan},     {inf, -inf},
                               {1e30f, 1e30f}, {-3e38f, 3e38f}, {1e7f, 0.0f}};
    for (Vec2 v : velocities) {
        auto* w = add_walker({80.0f, 60.0f});
        w->apply_gravity = false;
        w->velocity = v;
        for (int i = 0; i < 5; ++i) {
            w->move_and_slide();
            ASSERT_TRUE(w->position.is_finite());
            ASSERT_TRUE(w->velocity.is_finite());
            // Whatever the speed, the body stays inside the room's walls.
            ASSERT_GE(w->position.x - 5.0f, 16.0f - 1e-3f);
            ASSERT_LE(w->position.x + 5.0f, 144.0f + 1e-3f);
            ASSERT_GE(w->position.y - 14.0f, 16.0f - 1e-3f);
            ASSERT_LE(w->position.y, 80.0f + 1e-3f);
        }
        w->queue_free();
        tree.flush();
    }
}

TEST_F(BadInput, ZeroSizeShapesTakeNoPartAndCrashNothing) {
    add_tiles(BOX_ROOM);
    auto* w = root()->add<Walker>();
    w->position = {80.0f, 40.0f};
    auto* s = w->add<CollisionShape2D>();
    for (int kind = 0; kind < 4; ++kind) {
        if (kind == 0) s->set_rect({0.0f, 0.0f});
        if (kind == 1) s->set_circle(0.0f);
        if (kind == 2) s->set_segment({3.0f, 3.0f}, {3.0f, 3.0f});
        if (kind == 3) s->set_rect({std::nanf(""), 4.0f});
        w->velocity = {0.0f, 60.0f};
        w->move_and_slide();
        EXPECT_TRUE(w->position.is_finite());
        EXPECT_FALSE(w->is_on_floor());
    }
    auto* area = add_area({80.0f, 40.0f}, {0.0f, 0.0f});
    steps(2);
    EXPECT_FALSE(area->has_overlapping_bodies());
    // A ray of length zero and a body whose node went to NaN are no trouble either.
    auto* ray = root()->add<RayCast2D>();
    ray->target_position = {};
    ray->force_raycast_update();
    auto* lost = add_box({-50.0f, -50.0f}, {4.0f, 4.0f});
    steps(1);
    EXPECT_EQ(world().intersect_point({-50.0f, -50.0f}).size(), 1u);
    lost->position.x = std::nanf("");
    steps(1);
    EXPECT_TRUE(world().intersect_point({-50.0f, -50.0f}).empty());
}

struct SpawnCase {
    const char* name;
    std::vector<std::string> map;
    Vec2 feet;
    Vec2 expected;  // where the feet end, within 0.2 px
};

void PrintTo(const SpawnCase& c, std::ostream* os) {
    *os << c.name;
}

class SpawnedInWall : public PhysicsScene, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnedInWall, IsPushedOutTheShortestWay) {
    const SpawnCase& c = GetParam();
    add_tiles(c.map);
    auto* w = add_walker(c.feet);
    w->apply_gravity = false;
    steps(1);
    EXPECT_NEAR(w->position.x, c.expected.x, 0.2f);
    EXPECT_NEAR(w->position.y, c.expected.y, 0.2f);
    // And it stays out.
    Vec2 out = w->position;
    steps(3);
    EXPECT_NEAR(w->position.x, out.x, 1e-3f);
    EXPECT_NEAR(w->position.y, out.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnedInWall,
    ::testing::Values(
        // Feet 3 px into the floor: up 3 px.
        SpawnCase{"feet_in_floor", {"....", "....", "####"}, {32.0f, 35.0f}, {32.0f, 32.0f}},
        // Deep in a thick block near its left side: out to the left.
        SpawnCase{"deep_near_left",
                  {"........", "..####..", "..####..", "..####..", "..####.."},
                  {40.0f, 50.0f},
                  {27.0f, 50.0f}},
        // Deep in an L of two merged pieces, nearest to the top: up, not bounced between pieces.
        SpawnCase{"deep_in_an_l",
                  {"..........", "..........", ".####.....", ".####.....", ".#########",
                   ".#########", ".#########"},
                  {40.0f, 50.0f},
                  {40.0f, 32.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sb::test
