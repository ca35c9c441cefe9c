/*
 * Checks the shape geometry beneath the physics with cases small enough to work out by hand. Small
 * helpers build placed shapes, which then go through the three queries: a moving cast, a static
 * separation and a ray. Cast cases sit in a table run by one parameterised test, while separation,
 * rays and the refusal of degenerate shapes have tests of their own. Throughout, y grows
 * downwards, a normal of {0, -1} points up, and touching without overlap counts as apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/geometry.hpp"

namespace sb::physics_detail {
namespace {

// Takes a full size and halves it, because make_rect wants half extents: {10, 10} reaches 5 px
// each way from the centre. The check is an EXPECT since ASSERT macros cannot be used in a
// function that returns a value.
Geom rect(Vec2 center, Vec2 size, float rotation = 0.0f) {
    Geom g;
    EXPECT_TRUE(make_rect(g, Transform2D::make(center, rotation, {1, 1}), size * 0.5f));
    return g;
}
Geom circle(Vec2 center, float r) {
    Geom g;
    EXPECT_TRUE(make_circle(g, Transform2D::make(center, 0.0f, {1, 1}), r));
    return g;
}
// The identity transform leaves a and b as world coordinates.
Geom segment(Vec2 a, Vec2 b) {
    Geom g;
    EXPECT_TRUE(make_segment(g, Transform2D{}, a, b));
    return g;
}

// The time t is a fraction of motion, from 0 at the start to 1 at the end. The normal points from
// b back towards a, and initially tells a cast that began in overlap from one that began apart or
// just touching. These last three fields are not read when hit is false.
struct CastCase {
    const char* name;
    Geom a;
    Vec2 motion;
    Geom b;
    bool hit;
    float t;
    Vec2 normal;
    bool initially;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CastCase. Failures then show the case name instead of raw bytes.
void PrintTo(const CastCase& c, std::ostream* os) {
    *os << c.name;
}

class Cast : public ::testing::TestWithParam<CastCase> {};

TEST_P(Cast, FindsTheFirstContact) {
    const CastCase& c = GetParam();
    CastHit h;
    // This has to be an ASSERT: after a wrong answer the fields of h would mean nothing, and the
    // checks below would only add noise.
    ASSERT_EQ(cast(c.a, c.motion, c.b, h), c.hit);
    if (!c.hit) return;
    EXPECT_NEAR(h.t, c.t, 1e-5f);
    EXPECT_NEAR(h.normal.x, c.normal.x, 1e-5f);
    EXPECT_NEAR(h.normal.y, c.normal.y, 1e-5f);
    EXPECT_EQ(h.initially, c.initially);
}

// About 0.7071, the size of each component of a unit vector at 45 degrees.
const float R2 = std::sqrt(0.5f);

// In box_into_wall the gap runs from x = 5 to 15, 10 px of a 20 px motion, so t = 0.5; a motion of
// 9 falls short. Touching blocks only motion into the surface, with t = 0 and initially false. A 1
// px overlap lets the body move out but stops it going deeper, with initially true. In
// circle_onto_corner the centre stops 2 * R2 short of the corner on each axis: (10 - 1.414) / 20,
// about 0.429. The diamond reaches 5 * sqrt(2), about 7.07, below its centre, so it travels 25 -
// 7.07 = 17.93 of 20 px, about 0.896.
INSTANTIATE_TEST_SUITE_P(Cases, Cast,
                         ::testing::Values(CastCase{"box_into_wall",
                                                    rect({0, 0}, {10, 10}),
                                                    {20, 0},
                                                    rect({20, 0}, {10, 40}),
                                                    true,
                                                    0.5f,
                                                    {-1, 0},
                                                    false},
                                           CastCase{"box_short_of_wall",
                                                    rect({0, 0}, {10, 10}),
                                                    {9, 0},
                                                    rect({20, 0}, {10, 40}),
                                                    false,
                                                    0,
                                                    {},
                                                    false},
                                           CastCase{"box_along_touching_floor",
                                                    rect({0, 0}, {10, 10}),
                                                    {30, 0},
                                                    rect({0, 10}, {100, 10}),
                                                    false,
                                                    0,
                                                    {},
                                                    false},
                                           CastCase{"box_into_touching_floor",
                                                    rect({0, 0}, {10, 10}),
                                                    {0, 3},
                                                    rect({0, 10}, {100, 10}),
                                                    true,
                                                    0.0f,
                                                    {0, -1},
                                                    false},
                                           CastCase{"overlapping_moving_out",
                                                    rect({0, 0}, {10, 10}),
                                                    {0, -3},
                                                    rect({0, 9}, {100, 10}),
                                                    false,
                                                    0,
                                                    {},
                                                    false},
                                           CastCase{"overlapping_moving_in",
                                                    rect({0, 0}, {10, 10}),
                                                    {0, 3},
                                                    rect({0, 9}, {100, 10}),
                                                    true,
                                                    0.0f,
                                                    {0, -1},
                                                    true},
                                           CastCase{"circle_onto_floor",
                                                    circle({0, 0}, 5),
                                                    {0, 10},
                                                    rect({0, 10}, {100, 10}),
                                                    true,
                                                    0.0f,
                                                    {0, -1},
                                                    false},
                                           CastCase{"circle_falls_onto_floor",
                                                    circle({0, -10}, 5),
                                                    {0, 20},
                                                    rect({0, 10}, {100, 10}),
                                                    true,
                                                    0.5f,
                                                    {0, -1},
                                                    false},
                                           CastCase{"circle_onto_corner",
                                                    circle({-10, -10}, 2),
                                                    {20, 20},
                                                    rect({5, 5}, {10, 10}),
                                                    true,
                                                    (10.0f - 2.0f * R2) / 20.0f,
                                                    {-R2, -R2},
                                                    false},
                                           CastCase{"box_onto_circle",
                                                    rect({0, -20}, {10, 10}),
                                                    {0, 20},
                                                    circle({0, 0}, 5),
                                                    true,
                                                    0.5f,
                                                    {0, -1},
                                                    false},
                                           CastCase{"circle_into_circle",
                                                    circle({-20, 0}, 5),
                                                    {20, 0},
                                                    circle({0, 0}, 5),
                                                    true,
                                                    0.5f,
                                                    {-1, 0},
                                                    false},
                                           CastCase{"box_onto_segment",
                                                    rect({0, -10}, {10, 10}),
                                                    {0, 10},
                                                    segment({-50, 0}, {50, 0}),
                                                    true,
                                                    0.5f,
                                                    {0, -1},
                                                    false},
                                           CastCase{"along_collinear_segment",
                                                    segment({-30, 0}, {-20, 0}),
                                                    {5, 0},
                                                    segment({0, 0}, {10, 0}),
                                                    false,
                                                    0,
                                                    {},
                                                    false},
                                           CastCase{"diamond_onto_floor",
                                                    rect({0, -20}, {10, 10}, PI / 4),
                                                    {0, 20},
                                                    rect({0, 10}, {100, 10}),
                                                    true,
                                                    (25.0f - 5.0f * std::sqrt(2.0f)) / 20.0f,
                                                    {0, -1},
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Separation, MeasuresDepthAndTheWayOut) {
    Vec2 n;
    // The first box ends at y = 5 and the second begins at y = 3, so they overlap by 2. Depth is
    // negative, and n is the direction that takes the first shape out of the second.
    EXPECT_NEAR(separation(rect({0, 0}, {10, 10}), rect({0, 8}, {100, 10}), n), -2.0f, 1e-5f);
    EXPECT_EQ(n, Vec2(0, -1));
    // The centre is inside the box, 8 px from the bottom face at y = 10, its nearest. Leaving
    // fully takes the radius as well, 8 + 3 = 11, and the way out is down.
    EXPECT_NEAR(separation(circle({0, 2}, 3), rect({0, 0}, {20, 20}), n), -11.0f, 1e-5f);
    EXPECT_EQ(n, Vec2(0, 1));
    // Two pieces of one line that do not touch are apart, not overlapping.
    EXPECT_GT(separation(segment({-30, 0}, {-20, 0}), segment({0, 0}, {10, 0}), n), 0.0f);
    // The faces meet at x = 5 exactly, and sharing an edge is not an overlap.
    EXPECT_FALSE(overlaps(rect({0, 0}, {10, 10}), rect({10, 0}, {10, 10})));
}

TEST(Ray, HitsShapesAndKnowsWhenItStartsInside) {
    RayResult r;
    // The second vector is the full motion and not a unit direction, so r.t is a fraction of 40
    // px. The turned box has its left corner at about x = -7.07, which gives 12.93 / 40, about
    // 0.323.
    ASSERT_TRUE(ray(rect({0, 0}, {10, 10}, PI / 4), {-20, 0}, {40, 0}, r));
    EXPECT_NEAR(r.t, (20.0f - 5.0f * std::sqrt(2.0f)) / 40.0f, 1e-5f);
    // The ray meets the corner itself, where two faces join. Both have the same normal.x but
    // opposite normal.y, so only x is checked.
    EXPECT_NEAR(r.normal.x, -R2, 1e-5f);
    // At y = 6 the ray runs parallel to the box and 1 px past its face at y = 5.
    EXPECT_FALSE(ray(rect({0, 0}, {10, 10}), {-20, 6}, {40, 0}, r));
    ASSERT_TRUE(ray(segment({0, -5}, {0, 5}), {-10, 0}, {20, 0}, r));
    EXPECT_NEAR(r.t, 0.5f, 1e-6f);
    // A segment has no inside, so its normal is the one that faces the start of the ray.
    EXPECT_EQ(r.normal, Vec2(-1, 0));
    // The start is about 1.41 px from the centre of a circle of radius 5. Starting inside still
    // counts as a hit, and the flag tells it from a hit on the outline.
    ASSERT_TRUE(ray(circle({0, 0}, 5), {1, 1}, {20, 0}, r));
    EXPECT_TRUE(r.inside);
}

// A builder returns false when no usable shape results, so callers have to check it before using
// the Geom. Here that covers a zero half width, a negative radius and a segment whose ends
// coincide.
TEST(Builders, RefuseDegenerateShapes) {
    Geom g;
    EXPECT_FALSE(make_rect(g, Transform2D{}, {0, 5}));
    // The half extents are fine here, but a scale of 0 on x flattens the box once it is placed, so
    // the size has to be judged after the transform.
    EXPECT_FALSE(make_rect(g, Transform2D::make({}, 0, {0, 1}), {5, 5}));
    EXPECT_FALSE(make_rect(g, Transform2D::make({NAN, 0}, 0, {1, 1}), {5, 5}));
    EXPECT_FALSE(make_circle(g, Transform2D{}, -1));
    EXPECT_FALSE(make_segment(g, Transform2D{}, {1, 1}, {1, 1}));
}

}  // namespace
}  // namespace sb::physics_detail
