/*
 * Checks what ray casts report against tiles, boxes, areas, circles and rotated shapes. Each test
 * builds a small scene from the fixture, hangs one or more rays in it and reads back the collider,
 * point, normal or tile. A ray's result is refreshed either by a physics step or on demand by
 * force_raycast_update, so a test that changes a ray or moves a body has to do one of these before
 * it reads again. The table cases share one tile map and differ in where the ray starts and how
 * far it reaches.
 */
#include "tests/engine/physics/physics_fixture.hpp"

namespace sb::test {
namespace {

using Rays = PhysicsScene;

// The target is an offset from the ray's own position, not a point in the scene: a ray at (70, 40)
// with target (0, 20) ends at (70, 60).
RayCast2D* add_ray(Node* parent, Vec2 at, Vec2 target, uint32_t mask = 1) {
    auto* r = parent->add<RayCast2D>();
    r->position = at;
    r->target_position = target;
    r->collision_mask = mask;
    return r;
}

TEST_F(Rays, ForceUpdateAfterAMoveSeesTheNewPosition) {
    add_tiles({
        "........",
        "###.....",
    });
    auto* w = add_walker({38.0f, 16.0f});
    // The ray is a child of the walker, so it travels with the feet. It reaches 3 px below them,
    // enough to touch ground whose top is at y = 16 and which ends at x = 48.
    auto* ground = add_ray(w, {0.0f, 0.0f}, {0.0f, 3.0f});
    steps(2);
    ASSERT_TRUE(w->is_on_floor());
    bool before = false, after = false;
    w->before_move = [&](Walker& b) {
        b.position.x = 60.0f;  // teleported past the ledge this very step
    };
    w->after_move = [&](Walker&) {
        before = ground->is_colliding();  // cast at the step start, over the ground
        ground->force_raycast_update();
        after = ground->is_colliding();
    };
    steps(1);
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
}

TEST_F(Rays, ForceUpdateSeesABodyThatMovedItselfThisStep) {
    add_box({0.0f, 108.0f}, {400.0f, 16.0f});
    auto* mover = add_walker({0.0f, 100.0f});
    auto* probe = add_ray(root(), {20.0f, 60.0f}, {0.0f, 30.0f});
    steps(2);
    mover->run = 1200.0f;  // 20 px in one step: from x 0 to 20, under the probe
    bool seen = false;
    // This runs inside the mover's own physics_process, right after move_and_slide, so the cast
    // must see the new position before the step has ended.
    mover->after_move = [&](Walker&) {
        probe->force_raycast_update();
        seen = probe->get_collider() == mover;
    };
    steps(1);
    EXPECT_TRUE(seen);
    // The body is 14 px tall with its origin at the feet, so its top is near y = 86, within the
    // probe's reach from 60 to 90.
    EXPECT_NEAR(probe->get_collision_point().y, mover->position.y - 14.0f, 1e-3f);
    EXPECT_EQ(probe->get_collision_normal(), Vec2(0.0f, -1.0f));
}

// The point, normal and kind are compared for hits alone, so cases that miss leave them empty.
struct RayCase {
    const char* name;
    Vec2 from, target;
    bool hits;
    Vec2 point, normal;
    TileKind kind;
};

// GoogleTest finds this through the namespace of RayCase and prints the case name in place of raw
// bytes.
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class RayTable : public PhysicsScene, public ::testing::WithParamInterface<RayCase> {};

// Columns 0..7, rows 0..3: a one-way ledge, a spike and a solid block.
const std::vector<std::string> RAY_MAP = {
    "........",
    ".--.....",
    "......^#",
    "########",
};

TEST_P(RayTable, HitsWhatItShould) {
    const RayCase& c = GetParam();
    auto* map = add_tiles(RAY_MAP);
    auto* ray = add_ray(root(), c.from, c.target);
    steps(1);
    EXPECT_EQ(ray->is_colliding(), c.hits);
    if (!c.hits) return;
    EXPECT_EQ(ray->get_collider(), map);
    EXPECT_NEAR(ray->get_collision_point().x, c.point.x, 1e-3f);
    EXPECT_NEAR(ray->get_collision_point().y, c.point.y, 1e-3f);
    EXPECT_EQ(ray->get_collision_normal(), c.normal);
    EXPECT_EQ(ray->get_collision_tile_kind(), c.kind);
}

// Tiles are 16 px, so the floor in row 3 starts at y = 48. From y = 40 a reach of 20 hits it,
// while a reach of 7 stops at 47. The diagonal ray falls 20 px from y = 28 to 48 and so has also
// gone 20 px sideways, which gives the point (20, 48).
INSTANTIATE_TEST_SUITE_P(
    Cases, RayTable,
    ::testing::Values(
        RayCase{"down_onto_floor",
                {70.0f, 40.0f},
                {0.0f, 20.0f},
                true,
                {70.0f, 48.0f},
                {0, -1},
                TileKind::Solid},
        RayCase{"short_of_floor", {70.0f, 40.0f}, {0.0f, 7.0f}, false, {}, {}, TileKind::Empty},
        RayCase{"down_onto_one_way",
                {24.0f, 4.0f},
                {0.0f, 20.0f},
                true,
                {24.0f, 16.0f},
                {0, -1},
                TileKind::OneWay},
        RayCase{
            "up_through_one_way", {24.0f, 30.0f}, {0.0f, -28.0f}, false, {}, {}, TileKind::Empty},
        RayCase{"across_one_way", {0.0f, 24.0f}, {60.0f, 0.0f}, false, {}, {}, TileKind::Empty},
        RayCase{"sideways_into_spike",
                {70.0f, 40.0f},
                {40.0f, 0.0f},
                true,
                {96.0f, 40.0f},
                {-1, 0},
                TileKind::Spikes},
        // Starts inside the solid block (merged with the floor under it): nothing to hit.
        RayCase{
            "from_inside_ignored", {120.0f, 40.0f}, {0.0f, 20.0f}, false, {}, {}, TileKind::Empty},
        RayCase{"diagonal_into_floor",
                {0.0f, 28.0f},
                {40.0f, 40.0f},
                true,
                {20.0f, 48.0f},
                {0, -1},
                TileKind::Solid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rays, TheTileCellHitIsReported) {
    add_tiles(RAY_MAP);
    auto* ray = add_ray(root(), {70.0f, 40.0f}, {40.0f, 0.0f});
    steps(1);
    ASSERT_TRUE(ray->is_colliding());
    // The hit at (96, 40) lies on the border of columns 5 and 6; the cell reported is the one
    // being entered, 96 / 16 = 6 and row 40 / 16 = 2.
    EXPECT_EQ(ray->get_collision_tile_cell(), (Vec2i{6, 2}));
}

// No physics step runs here, so every change to the ray needs its own forced update before the
// result is read.
TEST_F(Rays, MasksExclusionsAreasAndHitsFromInside) {
    auto* body = add_box({0.0f, 20.0f}, {40.0f, 10.0f});
    body->collision_layer = 1u << 3;  // layer 4
    auto* area = add_area({0.0f, 10.0f}, {40.0f, 4.0f});
    auto* ray = add_ray(root(), {0.0f, 0.0f}, {0.0f, 40.0f}, 1);
    ray->force_raycast_update();
    EXPECT_FALSE(ray->is_colliding());
    // Mask values count from 1, so 4 sets bit 3, the layer given to the body above.
    ray->set_collision_mask_value(4, true);
    ray->force_raycast_update();
    EXPECT_EQ(ray->get_collider(), body);
    ray->collide_with_areas = true;
    ray->force_raycast_update();
    // The area's top is at y = 8 and the body's at y = 15, so the nearer area wins until it is
    // excepted.
    EXPECT_EQ(ray->get_collider(), area);
    ray->add_exception(area);
    ray->force_raycast_update();
    EXPECT_EQ(ray->get_collider(), body);

    // A ray inside its own body skips it; one inside another body hits only with hit_from_inside.
    auto* own = add_ray(body, {0.0f, 0.0f}, {0.0f, 30.0f}, 1u << 3);
    own->force_raycast_update();
    EXPECT_FALSE(own->is_colliding());
    // Lifting the parent exclusion is not enough, because the ray still starts at the body's
    // centre.
    own->exclude_parent = false;
    own->force_raycast_update();
    EXPECT_FALSE(own->is_colliding());
    own->hit_from_inside = true;
    own->force_raycast_update();
    EXPECT_EQ(own->get_collider(), body);
    // A hit from inside crosses no face on the way in, so its normal is zero.
    EXPECT_EQ(own->get_collision_normal(), Vec2{});
}

TEST_F(Rays, ADisabledRayReportsNothingAndAFreedColliderReadsAsNone) {
    auto* box = add_box({0.0f, 20.0f}, {40.0f, 10.0f});
    auto* ray = add_ray(root(), {0.0f, 0.0f}, {0.0f, 40.0f});
    steps(1);
    ASSERT_EQ(ray->get_collider(), box);
    box->queue_free();
    tree.flush();
    // No step has run since the box was freed, so the earlier hit must read as null and not as a
    // dangling pointer.
    EXPECT_EQ(ray->get_collider(), nullptr);
    ray->enabled = false;
    steps(1);
    EXPECT_FALSE(ray->is_colliding());
}

TEST_F(Rays, RaysFollowRotatedAndCircleShapes) {
    auto* wheel = root()->add<StaticBody2D>();
    wheel->position = {0.0f, 50.0f};
    wheel->add<CollisionShape2D>()->set_circle(10.0f);
    auto* slope = root()->add<StaticBody2D>();
    slope->position = {100.0f, 50.0f};
    slope->rotation = PI / 4.0f;
    slope->add<CollisionShape2D>()->set_rect({20.0f, 20.0f});
    auto* a = add_ray(root(), {0.0f, 0.0f}, {0.0f, 100.0f});
    auto* b = add_ray(root(), {100.0f, 0.0f}, {0.0f, 100.0f});
    steps(1);
    EXPECT_NEAR(a->get_collision_point().y, 40.0f, 1e-3f);
    // Turned by 45 degrees, the 20 px square points a corner upwards, half a diagonal above its
    // centre: 50 - 14.14 = 35.86.
    EXPECT_NEAR(b->get_collision_point().y, 50.0f - 10.0f * std::sqrt(2.0f), 1e-3f);
}

}  // namespace
}  // namespace sb::test
