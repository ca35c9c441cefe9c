#include <cmath>

#include "tests/engine/physics/physics_fixture.hpp"

namespace sb::test {
namespace {

using Moving = PhysicsScene;

// Platforms are moved by code between fixed steps, the way a tween on the frame clock moves them.
struct RideCase {
    const char* name;
    Vec2 platform_step;  // px per step
};

void PrintTo(const RideCase& c, std::ostream* os) {
    *os << c.name;
}

class Ride : public PhysicsScene, public ::testing::WithParamInterface<RideCase> {};

TEST_P(Ride, StandsOnAMovingPlatformAndMovesWithIt) {
    const RideCase& c = GetParam();
    auto* platform = add_box<AnimatableBody2D>({100.0f, 108.0f}, {48.0f, 16.0f});  // top y = 100
    auto* w = add_walker({100.0f, 90.0f});
    steps_until([&] { return w->is_on_floor(); });
    ASSERT_TRUE(w->is_on_floor());
    Vec2 offset = w->position - platform->position;
    for (int i = 0; i < 60; ++i) {
        platform->position += c.platform_step;
        steps(1);
        ASSERT_TRUE(w->is_on_floor()) << "step " << i;
        ASSERT_EQ(w->get_floor_collider(), platform);
        Vec2 now = w->position - platform->position;
        ASSERT_NEAR(now.x, offset.x, 0.01f) << "step " << i;
        ASSERT_NEAR(now.y, offset.y, 0.1f) << "step " << i;
    }
    Vec2 v = c.platform_step * 60.0f;
    EXPECT_NEAR(w->get_platform_velocity().x, v.x, 0.01f);
    EXPECT_NEAR(w->get_platform_velocity().y, v.y, 0.01f);
    EXPECT_NEAR(platform->get_linear_velocity().x, v.x, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ride,
                         ::testing::Values(RideCase{"up", {0.0f, -0.5f}},
                                           RideCase{"down", {0.0f, 0.5f}},
                                           RideCase{"down_fast", {0.0f, 4.0f}},
                                           RideCase{"sideways", {1.0f, 0.0f}},
                                           RideCase{"diagonal", {-1.0f, -1.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Moving, LeavingAMovingPlatformAddsItsVelocity) {
    auto* platform = add_box<AnimatableBody2D>({100.0f, 108.0f}, {48.0f, 16.0f});
    auto* w = add_walker({100.0f, 90.0f});
    steps_until([&] { return w->is_on_floor(); });
    w->before_move = [](Walker& b) {
        if (b.steps == 10) b.velocity.y = -200.0f;  // jump
    };
    w->steps = 0;
    for (int i = 0; i < 11; ++i) {
        platform->position.y -= 0.5f;  // 30 px/s up
        steps(1);
    }
    EXPECT_FALSE(w->is_on_floor());
    // 200 px/s of jump plus the platform's 30 px/s.
    EXPECT_NEAR(w->velocity.y, -230.0f, 0.01f);
}

TEST_F(Moving, PushedByAMovingBodyIntoAWallStaysOutOfTheWall) {
    add_box({0.0f, 108.0f}, {400.0f, 16.0f});  // floor, top y = 100
    add_box({150.0f, 60.0f}, {20.0f, 80.0f});  // wall, left face x = 140
    auto* pusher = add_box<AnimatableBody2D>({80.0f, 92.0f}, {20.0f, 16.0f});  // right face x = 90
    auto* w = add_walker({100.0f, 100.0f});
    steps(3);
    ASSERT_TRUE(w->is_on_floor());
    bool reported_pusher = false;
    w->after_move = [&](Walker& b) {
        for (const auto& c : b.slide_collisions())
            if (c.get_collider() == pusher) {
                reported_pusher = true;
                EXPECT_EQ(c.normal, Vec2(1.0f, 0.0f));
            }
    };
    // The pusher's right face goes from 90 to 138, past where the body can go.
    for (int i = 0; i < 24; ++i) {
        pusher->position.x += 2.0f;  // 120 px/s to the right
        steps(1);
        // Never inside the wall, whatever the pusher does.
        ASSERT_LE(w->position.x + 5.0f, 140.0f + 1e-3f) << "step " << i;
        ASSERT_TRUE(w->position.is_finite());
    }
    EXPECT_TRUE(reported_pusher);
    EXPECT_TRUE(w->is_crushed());
    EXPECT_NEAR(w->position.x, 135.0f, 0.1f);
    EXPECT_NEAR(w->position.y, 100.0f, 0.1f);
}

TEST_F(Moving, APushWithRoomToSpareMovesTheBodyWithoutCrushingIt) {
    add_box({0.0f, 108.0f}, {400.0f, 16.0f});
    auto* pusher = add_box<AnimatableBody2D>({80.0f, 92.0f}, {20.0f, 16.0f});
    auto* w = add_walker({100.0f, 100.0f});
    steps(3);
    for (int i = 0; i < 10; ++i) {
        pusher->position.x += 2.0f;
        steps(1);
        ASSERT_FALSE(w->is_crushed());
    }
    // The pusher's right face went from 90 to 110; the body was touched at 95 and carried on.
    EXPECT_NEAR(w->position.x - 5.0f, 110.0f, 0.1f);
    EXPECT_TRUE(w->is_on_wall());
}

TEST_F(Moving, ACrusherComingDownOnABodyOnTheFloorCrushesItAgainstTheFloor) {
    add_box({0.0f, 108.0f}, {400.0f, 16.0f});
    auto* block = add_box<AnimatableBody2D>({100.0f, 60.0f}, {24.0f, 24.0f});  // bottom y = 72
    auto* w = add_walker({100.0f, 100.0f});
    steps(3);
    // Its bottom goes from 72 to 90, 4 px into where the body's head is.
    for (int i = 0; i < 6; ++i) {
        block->position.y += 3.0f;
        steps(1);
        ASSERT_LE(w->position.y, 100.0f + 1e-3f);
    }
    EXPECT_TRUE(w->is_crushed());
    EXPECT_TRUE(w->is_on_ceiling());
}

TEST_F(Moving, SyncTransformTeleportsWithoutPushingOrVelocity) {
    add_box({0.0f, 108.0f}, {400.0f, 16.0f});
    auto* block = add_box<AnimatableBody2D>({0.0f, 92.0f}, {16.0f, 16.0f});
    auto* w = add_walker({100.0f, 100.0f});
    steps(3);
    block->position.x = 300.0f;
    block->sync_transform();
    steps(1);
    EXPECT_EQ(block->get_linear_velocity(), Vec2{});
    EXPECT_NEAR(w->position.x, 100.0f, 1e-3f);
    EXPECT_FALSE(w->is_crushed());
}

TEST_F(Moving, AKinematicBodyPushedBySlideContactCanBeMovedByItsScript) {
    // The game's boxes: a pusher walks into a character body and the box moves on its own turn.
    add_box({0.0f, 108.0f}, {400.0f, 16.0f});
    auto* box = add_walker({120.0f, 100.0f}, {16.0f, 16.0f});
    auto* w = add_walker({100.0f, 100.0f});
    steps(3);
    w->run = 130.0f;
    int contacts = 0;
    w->after_move = [&](Walker& b) {
        for (const auto& c : b.slide_collisions())
            if (c.get_collider() == box && std::fabs(c.normal.y) < 0.51f) {
                ++contacts;
                box->run = 130.0f / 1.75f;
            }
    };
    steps(30);
    EXPECT_GT(contacts, 0);
    EXPECT_GT(box->position.x, 130.0f);
    EXPECT_LT(w->position.x + 5.0f, box->position.x - 8.0f + 0.2f);
}

}  // namespace
}  // namespace sb::test
