#include <cmath>

#include "tests/engine/physics/physics_fixture.hpp"

namespace sb::test {
namespace {

using Slide = PhysicsScene;

// A 28 by 6 room: walls at both ends, a floor at row 5 (y = 80).
const std::vector<std::string> SLIDE_ROOM = {
    "#..........................#", "#..........................#", "#..........................#",
    "#..........................#", "#..........................#", "############################",
};

TEST_F(Slide, LandsRunsAndStaysOnFlatGround) {
    add_tiles(SLIDE_ROOM);
    auto* w = add_walker({100.0f, 40.0f});
    steps_until([&] { return w->is_on_floor(); });
    ASSERT_TRUE(w->is_on_floor());
    EXPECT_NEAR(w->position.y, 80.0f, 0.1f);
    EXPECT_EQ(w->get_floor_normal(), Vec2(0.0f, -1.0f));
    EXPECT_FLOAT_EQ(w->velocity.y, 0.0f);

    w->run = 130.0f;
    float x0 = w->position.x;
    for (int i = 0; i < 60; ++i) {
        steps(1);
        ASSERT_TRUE(w->is_on_floor()) << "step " << i;
        ASSERT_FALSE(w->is_on_wall()) << "step " << i;
        // The floor contact is reported every step, so scripts can track what they stand on.
        ASSERT_GE(w->get_slide_collision_count(), 1);
        EXPECT_EQ(w->get_slide_collision(0).get_collider()->name(), "TileMap");
    }
    EXPECT_NEAR(w->position.x - x0, 130.0f, 0.01f);
    EXPECT_NEAR(w->position.y, 80.0f, 0.1f);
}

TEST_F(Slide, LandingFromTheFallCapLeavesNoGapAndNoPenetration) {
    add_tiles(SLIDE_ROOM);
    auto* w = add_walker({100.0f, -200.0f});
    w->velocity.y = 400.0f;
    float before = 0.0f;
    int landed = steps_until([&] {
        before = w->position.y;
        return w->is_on_floor();
    });
    ASSERT_LT(landed, 600);
    // 400 px/s is 6.67 px a step: the landing step stops at the floor, not inside it.
    EXPECT_LE(w->position.y, 80.0f);
    EXPECT_GT(w->position.y, 79.8f);
    EXPECT_FLOAT_EQ(w->velocity.y, 0.0f);
    steps(5);
    EXPECT_TRUE(w->is_on_floor());
    EXPECT_NEAR(w->position.y, 80.0f - w->safe_margin, 1e-3f);
}

struct SlideCase {
    const char* name;
    std::vector<std::string> map;
    Vec2 feet;
    Vec2 velocity;
    float run;
    int steps;
    // Expected after the steps.
    bool on_floor, on_wall, on_ceiling;
    Vec2 position;  // within 0.2 px
};

void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << c.name;
}

class SlideTable : public PhysicsScene, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideTable, EndsWhereExpected) {
    const SlideCase& c = GetParam();
    add_tiles(c.map);
    auto* w = add_walker(c.feet);
    w->velocity = c.velocity;
    w->run = c.run;
    bool saw_floor = false, saw_wall = false, saw_ceiling = false;
    w->after_move = [&](Walker& b) {
        saw_floor = saw_floor || b.is_on_floor();
        saw_wall = saw_wall || b.is_on_wall();
        saw_ceiling = saw_ceiling || b.is_on_ceiling();
    };
    steps(c.steps);
    EXPECT_EQ(w->is_on_floor(), c.on_floor);
    EXPECT_EQ(saw_wall, c.on_wall);
    EXPECT_EQ(saw_ceiling, c.on_ceiling);
    EXPECT_NEAR(w->position.x, c.position.x, 0.2f);
    EXPECT_NEAR(w->position.y, c.position.y, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlideTable,
    ::testing::Values(
        // Walks off the ledge at x = 64 and falls to the lower floor at y = 96.
        SlideCase{
            "walk_off_ledge",
            {"........", "........", "........", "####....", "........", "........", "########"},
            {40.0f, 48.0f},
            {},
            130.0f,
            40,
            true,
            false,
            false,
            {126.67f, 96.0f}},
        // Jumps into a ceiling 2 tiles above the head: stops rising, falls back to the floor.
        SlideCase{"hit_ceiling",
                  {"########", "........", "........", "........", "########"},
                  {64.0f, 64.0f},
                  {0.0f, -400.0f},
                  0.0f,
                  60,
                  true,
                  false,
                  true,
                  {64.0f, 64.0f}},
        // Falls along a wall while pushing into it: slides down, never sticks.
        SlideCase{"slide_down_wall",
                  {"#.......", "#.......", "#.......", "#.......", "#.......", "########"},
                  {21.0f, 30.0f},
                  {},
                  -130.0f,
                  40,
                  true,
                  true,
                  false,
                  {21.0f, 80.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Gaps narrower than a tile are built from boxes.
TEST_F(Slide, RunsOverAOnePixelGapInTheFloor) {
    add_box({-100.0f, 88.0f}, {240.0f, 16.0f});  // x -220 .. 20
    add_box({121.0f, 88.0f}, {200.0f, 16.0f});   // x 21 .. 221
    auto* w = add_walker({0.0f, 80.0f});
    w->run = 130.0f;
    for (int i = 0; i < 30; ++i) {
        steps(1);
        ASSERT_TRUE(w->is_on_floor()) << "step " << i;
        ASSERT_FALSE(w->is_on_wall()) << "step " << i;
    }
    EXPECT_NEAR(w->position.x, 65.0f, 0.01f);
}

TEST_F(Slide, FallsThroughAShaftOnePixelWiderThanItself) {
    add_box({-20.5f, 50.0f}, {30.0f, 100.0f});  // right face at x = -5.5
    add_box({20.5f, 50.0f}, {30.0f, 100.0f});   // left face at x = 5.5
    add_box({0.0f, 110.0f}, {100.0f, 20.0f});   // floor at y = 100
    auto* w = add_walker({0.0f, 20.0f});
    steps_until([&] { return w->is_on_floor(); });
    EXPECT_NEAR(w->position.y, 100.0f, 0.1f);
    EXPECT_FLOAT_EQ(w->position.x, 0.0f);
}

TEST_F(Slide, StopsAtAGapNarrowerThanItself) {
    add_box({-20.0f, 40.0f}, {30.0f, 80.0f});  // x -35 .. -5, y 0 .. 80
    add_box({20.0f, 40.0f}, {30.0f, 80.0f});   // x 5 .. 35: a 10 px gap is as wide as the body
    add_box({0.0f, 40.0f}, {4.0f, 80.0f});     // and a post fills its middle
    auto* w = add_walker({0.0f, -10.0f});
    steps(30);
    EXPECT_TRUE(w->is_on_floor());
    EXPECT_NEAR(w->position.y, 0.0f, 0.1f);
}

TEST_F(Slide, SeamsBetweenMergedTilesNeverStopARunningBody) {
    // The floor's top is one line, but below it the map splits into pieces of different shapes,
    // so the walker crosses several piece boundaries along the way.
    auto* map = add_tiles({
        "..............................",
        "..............................",
        "..............................",
        "##############################",
        "###.....######....####..######",
        "##......#.####.....###...#####",
    });
    ASSERT_GT(map->pieces().size(), 3u);
    for (float speed : {130.0f, -130.0f}) {
        auto* w = add_walker({speed > 0 ? 20.0f : 460.0f, 40.0f});
        w->run = speed;
        steps(8);
        float last = w->position.x;
        for (int i = 0; i < 150; ++i) {
            steps(1);
            if (std::fabs(w->position.x - (speed > 0 ? 475.0f : 5.0f)) < 3.0f) break;
            ASSERT_TRUE(w->is_on_floor()) << "speed " << speed << " step " << i;
            ASSERT_FALSE(w->is_on_wall()) << "speed " << speed << " step " << i;
            ASSERT_NEAR(std::fabs(w->position.x - last), 130.0f / 60.0f, 1e-3f);
            last = w->position.x;
        }
        w->queue_free();
        tree.flush();
    }
}

TEST_F(Slide, OneWayTilesCarryFromAboveAndLetThroughFromBelow) {
    add_tiles({
        "........",
        "........",
        "..----..",
        "........",
        "........",
        "########",
    });
    // From below: a jump rises through the one-way row and lands on top of it.
    auto* w = add_walker({56.0f, 80.0f});
    steps(2);
    ASSERT_TRUE(w->is_on_floor());
    w->velocity.y = -400.0f;
    bool ceiling = false;
    w->after_move = [&](Walker& b) { ceiling = ceiling || b.is_on_ceiling(); };
    steps(3);
    int landed = steps_until([&] { return w->is_on_floor(); });
    EXPECT_FALSE(ceiling);
    ASSERT_LT(landed, 600);
    EXPECT_NEAR(w->position.y, 32.0f, 0.1f);
    // From above it carries: walking along it stays on it until its end.
    w->run = 130.0f;
    steps(5);
    EXPECT_TRUE(w->is_on_floor());
    EXPECT_NEAR(w->position.y, 32.0f, 0.1f);
    // From the side it lets through as well.
    auto* side = add_walker({10.0f, 44.0f});
    side->apply_gravity = false;
    side->run = 130.0f;
    steps(30);
    EXPECT_FALSE(side->is_on_wall());
    EXPECT_GT(side->position.x, 70.0f);
}

TEST_F(Slide, SlideCollisionsReportBodyNormalAndTile) {
    auto* map = add_tiles({
        "........",
        "........",
        "........",
        "......^.",
        "########",
    });
    auto* w = add_walker({60.0f, 64.0f});
    steps(2);
    w->run = 130.0f;
    bool hit_spikes = false;
    w->after_move = [&](Walker& b) {
        for (const auto& c : b.slide_collisions())
            if (c.tile_kind == TileKind::Spikes) {
                hit_spikes = true;
                EXPECT_EQ(c.get_collider(), map);
                EXPECT_EQ(c.tile_cell, (Vec2i{6, 3}));
                EXPECT_EQ(c.normal, Vec2(-1.0f, 0.0f));
                EXPECT_NEAR(c.position.x, 96.0f, 0.1f);
            }
    };
    steps(30);
    EXPECT_TRUE(hit_spikes);
    EXPECT_TRUE(w->is_on_wall());
    EXPECT_NEAR(w->position.x, 91.0f, 0.1f);
}

}  // namespace
}  // namespace sb::test

namespace sb::test {
namespace {

TEST_F(Slide, RestsOnASlopeAndReportsItsNormal) {
    auto* slope = root()->add<StaticBody2D>();
    slope->position = {0.0f, 100.0f};
    slope->rotation = deg_to_rad(-30.0f);  // rises to the right
    slope->add<CollisionShape2D>()->set_rect({400.0f, 20.0f});
    auto* w = add_walker({0.0f, 40.0f});
    int landed = steps_until([&] { return w->is_on_floor(); });
    ASSERT_LT(landed, 600);
    Vec2 n = w->get_floor_normal();
    EXPECT_NEAR(n.x, -0.5f, 1e-4f);
    EXPECT_NEAR(n.y, -std::sqrt(3.0f) * 0.5f, 1e-4f);
    EXPECT_NEAR(w->get_floor_angle(), deg_to_rad(30.0f), 1e-4f);
    steps(2);  // settles at the margin from the surface
    Vec2 rest = w->position;
    steps(60);
    EXPECT_TRUE(w->is_on_floor());
    EXPECT_NEAR(w->position.x, rest.x, 1e-3f);
    EXPECT_NEAR(w->position.y, rest.y, 1e-3f);
    // Running uphill climbs along the surface.
    w->run = 130.0f;
    steps(30);
    EXPECT_TRUE(w->is_on_floor());
    EXPECT_LT(w->position.y, rest.y - 10.0f);
    EXPECT_GT(w->position.x, rest.x + 20.0f);
}

TEST_F(Slide, ACircleBodyRollsOffACornerAndLands) {
    add_box({0.0f, 50.0f}, {40.0f, 20.0f});    // a ledge with its top at y = 40, right edge x = 20
    add_box({0.0f, 150.0f}, {400.0f, 20.0f});  // the ground at y = 140
    auto* w = root()->add<Walker>();
    w->position = {0.0f, 30.0f};
    w->add<CollisionShape2D>()->set_circle(8.0f);
    w->run = 60.0f;
    steps_until([&] { return w->position.y > 100.0f; }, 300);
    int landed = steps_until([&] { return w->is_on_floor(); }, 300);
    ASSERT_LT(landed, 300);
    EXPECT_NEAR(w->position.y, 132.0f, 0.1f);
    EXPECT_GT(w->position.x, 20.0f);
    EXPECT_EQ(w->get_last_slide_collision().normal, Vec2(0.0f, -1.0f));
}

}  // namespace
}  // namespace sb::test
