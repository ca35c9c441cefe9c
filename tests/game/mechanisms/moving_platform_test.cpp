// Moving platforms: the trip, its start at the first input, the track's dressing, and riders that
// keep their place to the pixel, whichever of platform and rider the tree steps first.
#include <algorithm>
#include <cmath>

#include "game/mechanisms/moving_platform.hpp"
#include "game/mechanisms/moving_platform_v.hpp"
#include "tests/game/mechanisms/platform_test_support.hpp"

namespace sb::game::testing {
namespace {

// Steps small rooms at a fixed 60 steps a second and compares where planks and riders end up with
// plain arithmetic on length and speed. A test builds a scene, sets its fields, places it in a
// PlatformRoom, lets things settle, starts the level and then steps on. The ride tests pass their
// room to ride(), which samples both bodies step by step into Spread ranges, so drift shows as
// width rather than as a wrong end position. The horizontal and vertical ride tests share the
// RIDES table, and the rest measure the trip, the track pieces, jumps and a wall.
constexpr Vec2 PLATFORM_AT{200.0f, 100.0f};
// The surface to stand on is 4 px above the platform's origin: 100 - 4 = 96. Y grows downward, so
// higher places have smaller values.
constexpr float PLANK_TOP = PLATFORM_AT.y - 4.0f;

// How far a value strayed over a run.
struct Spread {
    // The bounds start inverted so that the first value sets both. With nothing added, width() is
    // minus infinity, which would pass an upper limit, so a run has to record at least one step.
    float low = INFINITY;
    float high = -INFINITY;
    void add(float v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    float width() const { return high - low; }
};

// dx and dy are the rider's offset from the plank, so their widths stay near zero on a steady ride
// however far the pair travels. The platform's own ranges show that it really moved.
struct RideRecord {
    Spread dx, dy, platform_x, platform_y;
    int steps_off_floor = 0;
    int steps = 0;
};

// Records, at the end of every fixed step, where the rider is against the plank the physics used
// in that step.
template <class Platform>
RideRecord ride(PlatformRoom& room, Platform* m, int steps) {
    RideRecord r;
    AnimatableBody2D* plank = m->platform.get();
    // The lambda writes to the local r by reference, so it has to be disconnected before r is
    // returned.
    auto id = room.tree.physics_frame_end.connect([&] {
        const Vec2 d = room.rider->global_position() - plank->global_position();
        r.dx.add(d.x);
        r.dy.add(d.y);
        r.platform_x.add(plank->global_position().x);
        r.platform_y.add(plank->global_position().y);
        r.steps_off_floor += room.rider->is_on_floor() ? 0 : 1;
        ++r.steps;
    });
    room.frames(steps);
    room.tree.physics_frame_end.disconnect(id);
    return r;
}

struct OrderCase {
    const char* name;
    // The tests turn this into the order of two calls: whichever of room.place and room.rider_at
    // runs first puts its nodes earlier in the tree.
    bool platform_first;  // the platform comes before the characters in the tree
    bool long_platform;
    bool start_left;
};

// clang-format off
constexpr OrderCase RIDES[] = {
    {"platform stepped first",   true,  false, true},
    {"rider stepped first",      false, false, true},
    {"long plank",               true,  true,  true},
    {"from the far end",         false, false, false},
};
// clang-format on

TEST(MovingPlatform, RiderKeepsItsPlaceToThePixelOverAWholeBackAndForth) {
    for (const OrderCase& c : RIDES) {
        SCOPED_TRACE(c.name);
        PlatformRoom room;
        auto made = build_moving_platform_scene();
        made->length = 4;
        made->speed = 2.0f;
        made->long_platform = c.long_platform;
        made->start_left = c.start_left;
        MovingPlatform* m = nullptr;
        // From the far end the plank begins (4 - 1) * 16 = 48 px to the right, and the rider has
        // to be put there with it.
        const Vec2 rider_at{PLATFORM_AT.x + (c.start_left ? 0.0f : 48.0f), PLANK_TOP - 8.0f};
        if (c.platform_first) m = room.place(std::move(made), PLATFORM_AT);
        room.rider_at(rider_at);
        if (!c.platform_first) m = room.place(std::move(made), PLATFORM_AT);
        // The plank waits for the first input, so these steps let the rider come to rest on a
        // still surface. Recording before that would count the drop as jitter.
        room.frames(20);
        ASSERT_TRUE(room.rider->is_on_floor());
        EXPECT_NEAR(room.rider->global_position().y, feet_on(PLANK_TOP), 0.01f);
        room.start_level();
        // Two seconds each way, and a little more.
        RideRecord r = ride(room, m, 4 * 60 + 20);
        EXPECT_EQ(r.steps_off_floor, 0);
        EXPECT_LT(r.dx.width(), 0.01f) << "drift or jitter along the ride";
        EXPECT_LT(r.dy.width(), 0.001f) << "sinking in or hovering";
        // Proves that the plank covered its whole path; one that stood still would pass the drift
        // checks above. The long plank travels 4 px less, 48 - 4 = 44.
        EXPECT_NEAR(r.platform_x.width(), c.long_platform ? 44.0f : 48.0f, 0.01f);
    }
}

TEST(MovingPlatform, ARiderJumpsOffAndLandsBackOnIt) {
    PlatformRoom room;
    auto made = build_moving_platform_scene();
    made->length = 4;
    MovingPlatform* m = room.place(std::move(made), PLATFORM_AT);
    room.rider_at({PLATFORM_AT.x, PLANK_TOP - 8.0f});
    room.frames(20);
    room.start_level();
    // Jumps in mid-trip. At 48 px in 120 steps the plank moves 0.4 px a step, so it slides about
    // 18 px during the 45 steps watched below.
    room.frames(30);
    int jumps = 0;
    room.rider->jumped.connect([&jumps] { ++jumps; });
    const float y0 = room.rider->global_position().y;
    room.tap("up_l");
    Spread y;
    for (int i = 0; i < 45; ++i) {
        room.frames();
        y.add(room.rider->global_position().y);
    }
    EXPECT_EQ(jumps, 1);
    // The smallest y is the top of the jump, which has to be more than 40 px above the start.
    EXPECT_LT(y.low, y0 - 40.0f);
    ASSERT_TRUE(room.rider->is_on_floor());
    // Standing on some floor is not enough: the collider tells the moving plank from the floor of
    // the room.
    EXPECT_EQ(room.rider->get_floor_collider(), m->platform.get());
    EXPECT_NEAR(room.rider->global_position().y, y0, 0.01f);
}

// The time counts the full length, the distance one tile less: length 7 at speed 1 takes 7 s for 6
// * 16 = 96 px. A long plank stops 4 px earlier, so length 3 gives 2 * 16 - 4 = 28 px.
struct TripCase {
    const char* name;
    int length;
    float speed;
    bool long_platform;
    double seconds;  // one way
    float distance;  // px, toward +x
};

// clang-format off
constexpr TripCase TRIPS[] = {
    {"length 4 at speed 2",   4, 2.0f, false, 2.0, 48.0f},
    {"shortest",              2, 2.0f, false, 1.0, 16.0f},
    {"longest, slow",         7, 1.0f, false, 7.0, 96.0f},
    {"long plank stops short", 3, 1.5f, true, 2.0, 28.0f},
};
// clang-format on

TEST(MovingPlatform, TakesLengthOverSpeedEachWayAndWaitsForTheFirstInput) {
    for (const TripCase& c : TRIPS) {
        SCOPED_TRACE(c.name);
        PlatformRoom room;
        auto made = build_moving_platform_scene();
        made->length = c.length;
        made->speed = c.speed;
        made->long_platform = c.long_platform;
        MovingPlatform* m = room.place(std::move(made), PLATFORM_AT);
        room.rider_at({60.0f, feet_on(FLOOR_Y)});
        // A second and a half without input, long enough for a plank that started by itself to be
        // seen away from its origin.
        room.frames(90);
        EXPECT_DOUBLE_EQ(m->one_way_duration(), c.seconds);
        EXPECT_FALSE(m->is_started());
        EXPECT_EQ(m->platform->position, Vec2{}) << "moved before any input";
        EXPECT_FLOAT_EQ(m->trip_end().x - m->trip_start().x, c.distance);
        // Either character's first input starts it, and the other's changes nothing.
        room.rider->emit_first_input();
        room.other->emit_first_input();
        // Rounded rather than cut off, so that a product just under a whole number does not lose a
        // step. Length 7 at speed 1 gives 420 steps.
        const int steps = static_cast<int>(std::lround(c.seconds * 60.0));
        room.frames(steps);
        EXPECT_TRUE(m->is_started());
        EXPECT_NEAR(m->platform->position.x, c.distance, 0.01f);
        // The same number of steps again has to bring the plank back, so the two legs take equal
        // time.
        room.frames(steps);
        EXPECT_NEAR(m->platform->position.x, 0.0f, 0.01f) << "back at the start";
    }
}

TEST(MovingPlatform, FromTheFarEndItFirstTravelsBack) {
    PlatformRoom room;
    auto made = build_moving_platform_scene();
    made->length = 4;
    made->start_left = false;
    MovingPlatform* m = room.place(std::move(made), PLATFORM_AT);
    room.rider_at({60.0f, feet_on(FLOOR_Y)});
    room.frames(5);
    EXPECT_FLOAT_EQ(m->platform->position.x, 48.0f);
    room.start_level();
    room.frames(30);
    // 30 of the leg's 120 steps are a quarter of the way: 48 - 48 / 4 = 36. The 90 steps that
    // follow finish the leg at 0.
    EXPECT_NEAR(m->platform->position.x, 48.0f - 12.0f, 0.01f);
    room.frames(90);
    EXPECT_NEAR(m->platform->position.x, 0.0f, 0.01f);
}

TEST(MovingPlatform, TrackShowsTheLineUpToTheFarEndAndNothingBeyond) {
    PlatformRoom room;
    auto made = build_moving_platform_scene();
    made->length = 4;
    made->long_platform = true;
    MovingPlatform* m = room.place(std::move(made), PLATFORM_AT);
    room.rider_at({60.0f, feet_on(FLOOR_Y)});
    room.frames(2);
    // The longest track, length 7, needs six pieces beyond its origin; shorter tracks hide the
    // surplus.
    ASSERT_EQ(m->ends.size(), 6u);
    for (size_t i = 0; i < m->ends.size(); ++i) {
        SCOPED_TRACE(i);
        AnimatedSprite2D* s = m->ends[i].get();
        // The last visible piece has index length - 2, here 2. Pieces 0 and 1 carry the line and
        // piece 2 closes it.
        EXPECT_EQ(s->visible, i <= 2);
        if (i < 2) {
            EXPECT_EQ(s->animation(), "line");
            EXPECT_FLOAT_EQ(s->rotation, deg_to_rad(90.0f));
        }
    }
    EXPECT_EQ(m->ends[2]->animation(), "end_right");
    // The plank in use shows; the other is gone.
    EXPECT_TRUE(m->platform_long->visible);
    // The handle itself has to be empty: a plank merely hidden could still be there to collide
    // with.
    EXPECT_FALSE(m->platform_short);
}

// --- vertical
// --------------------------------------------------------------------------------------

constexpr Vec2 V_AT{200.0f, 140.0f};

TEST(MovingPlatformV, CarriesARiderUpAndDownWithoutSinkingInOrHovering) {
    for (const OrderCase& c : RIDES) {
        // This test sets no plank size, so the long case would just repeat the first one.
        if (c.long_platform) continue;
        SCOPED_TRACE(c.name);
        PlatformRoom room;
        auto made = build_moving_platform_v_scene();
        made->length = 4;
        made->speed = 2.0f;
        // The table's start_left stands for starting at the bottom here; false starts at the top.
        made->start_bottom = c.start_left;
        MovingPlatformV* m = nullptr;
        // The upper end lies three tiles and 5 px above the origin, 48 + 5 = 53, so a rider
        // starting there is put that much higher.
        const float top = V_AT.y - 4.0f - (c.start_left ? 0.0f : 48.0f + 5.0f);
        if (c.platform_first) m = room.place(std::move(made), V_AT);
        room.rider_at({V_AT.x, top - 8.0f});
        if (!c.platform_first) m = room.place(std::move(made), V_AT);
        room.frames(20);
        ASSERT_TRUE(room.rider->is_on_floor());
        // Checked before and after the ride: the turns and the steady contact must neither add a
        // second count nor lose the first.
        EXPECT_EQ(room.rider->vertical_platform_count(), 1);
        room.start_level();
        RideRecord r = ride(room, m, 4 * 60 + 20);
        EXPECT_EQ(r.steps_off_floor, 0);
        // The limits swap places compared with the horizontal ride: the looser one belongs to the
        // axis of travel, the tighter one to the axis that should not change.
        EXPECT_LT(r.dy.width(), 0.01f) << "sinking in or hovering";
        EXPECT_LT(r.dx.width(), 0.001f);
        EXPECT_NEAR(r.platform_y.width(), 48.0f + 5.0f, 0.01f);
        EXPECT_EQ(room.rider->vertical_platform_count(), 1);
        EXPECT_NE(room.rider->get_animation_playing(), 4) << "shown falling while riding";
    }
}

TEST(MovingPlatformV, JumpingOffEndsTheRideAndKeepsTheJump) {
    PlatformRoom room;
    auto made = build_moving_platform_v_scene();
    made->length = 3;
    room.place(std::move(made), V_AT);
    room.rider_at({V_AT.x, V_AT.y - 12.0f});
    room.frames(20);
    room.start_level();
    room.frames(20);  // going up
    const float y0 = room.rider->global_position().y;
    room.tap("up_l");
    Spread y;
    for (int i = 0; i < 12; ++i) {
        room.frames();
        y.add(room.rider->global_position().y);
    }
    // Leaving has to take the count back to 0 within these 12 steps, while the character is still
    // rising.
    EXPECT_EQ(room.rider->vertical_platform_count(), 0);
    EXPECT_LT(y.low, y0 - 30.0f) << "the jump lost its strength on leaving";
}

TEST(MovingPlatformV, RidingAreaSeesOnlyCharacters) {
    PlatformRoom room;
    auto made = build_moving_platform_v_scene();
    MovingPlatformV* m = room.place(std::move(made), V_AT);
    room.rider_at({60.0f, feet_on(FLOOR_Y)});
    // The mask limits what the area detects, but the stray body below is on that layer too, so the
    // handlers need their own check of what entered.
    EXPECT_EQ(m->riding_area->collision_mask, player_layers::CHARA_DETECTION);
    // A body on every layer, no character's, standing in the riding area: nothing is called.
    auto* stray = room.tree.root()->add<StrayBody>();
    stray->position = V_AT + Vec2{0.0f, -8.0f};
    room.frames(5);
    // Shows that the area did detect the stray; otherwise the zero count below would prove
    // nothing.
    EXPECT_TRUE(m->riding_area->overlaps_body(stray));
    EXPECT_EQ(room.rider->vertical_platform_count(), 0);
    // Called directly, the handlers have to return quietly for a body that is no character and for
    // null.
    m->on_body_entered(stray);
    m->on_body_exited(stray);
    m->on_body_entered(nullptr);
}

struct DressCase {
    const char* name;
    bool hide_lines;
    const char* origin;
    // Applies to the pieces between the origin and the last one. With the lines hidden, just the
    // two stops mark the track.
    const char* before_end;  // nullptr: hidden
    const char* end;
};

// clang-format off
constexpr DressCase DRESSES[] = {
    {"lines shown",  false, "end_bottom", "line", "end_top"},
    {"lines hidden", true,  "stop",       nullptr, "stop"},
};
// clang-format on

TEST(MovingPlatformV, TrackDressing) {
    for (const DressCase& c : DRESSES) {
        SCOPED_TRACE(c.name);
        PlatformRoom room;
        auto made = build_moving_platform_v_scene();
        made->length = 5;
        made->hide_lines = c.hide_lines;
        MovingPlatformV* m = room.place(std::move(made), V_AT);
        room.rider_at({60.0f, feet_on(FLOOR_Y)});
        room.frames(2);
        EXPECT_EQ(m->origin->animation(), c.origin);
        // Length 5 puts the closing piece at index 5 - 2 = 3, so 0 to 2 come before it and 4
        // onward are surplus.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m->ends[i]->visible, c.before_end != nullptr) << i;
            if (c.before_end) {
                EXPECT_EQ(m->ends[i]->animation(), c.before_end) << i;
            }
        }
        EXPECT_TRUE(m->ends[3]->visible);
        EXPECT_EQ(m->ends[3]->animation(), c.end);
        for (size_t i = 4; i < m->ends.size(); ++i) EXPECT_FALSE(m->ends[i]->visible) << i;
        // Up is negative: four tiles and the extra 5 px give -64 - 5 = -69.
        EXPECT_FLOAT_EQ(m->trip_end().y, -4.0f * 16.0f - 5.0f);
    }
}

}  // namespace
}  // namespace sb::game::testing

namespace sb::game::testing {
namespace {

// A plank that slides into a wall: its rider is held at the wall, never inside it, and rides back
// out with it.
TEST(MovingPlatform, ARiderCarriedIntoAWallStaysOutOfIt) {
    PlatformRoom room;
    auto made = build_moving_platform_scene();
    made->length = 5;
    // The wall's face is at 31 * 16 = 496. Length 5 moves the plank 64 px, from 426 to 490, and a
    // rider starting at 436 would end with its right side at 436 + 64 + 6 = 506, 10 px inside the
    // wall.
    constexpr float WALL = 31.0f * 16.0f;
    MovingPlatform* m = room.place(std::move(made), {WALL - 70.0f, 100.0f});
    room.rider_at({WALL - 60.0f, PLANK_TOP - 8.0f});
    room.frames(20);
    room.start_level();
    float rightmost = -1e9f;
    // The way out takes 5 / 2 = 2.5 s, or 150 steps, so 160 steps include the turn and the first
    // 10 steps back.
    for (int i = 0; i < 160; ++i) {
        room.frames();
        // The rider's right side is 6 px from its centre.
        rightmost = std::max(rightmost, room.rider->global_position().x + 6.0f);
    }
    EXPECT_LE(rightmost, WALL + 0.01f);
    // The limit above would also hold for a rider that stopped early; this one requires it to have
    // reached the wall.
    EXPECT_NEAR(rightmost, WALL, 0.1f) << "held at the wall";
    room.frames(60);
    // After 70 steps of the way back the plank has moved about 30 px, which leaves room for the 20
    // px asked for.
    EXPECT_LT(room.rider->global_position().x + 6.0f, WALL - 20.0f) << "carried back out";
    EXPECT_EQ(room.rider->get_floor_collider(), m->platform.get());
    EXPECT_FALSE(room.rider->is_dead());
}

}  // namespace
}  // namespace sb::game::testing
