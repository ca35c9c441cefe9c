// Crumbling platforms: what sets one off, its crack stages and fall on their timers, coyote time
// that ends with it, and the return when a level asks for one.
#include "game/mechanisms/crumbling_platform.hpp"
#include "tests/game/mechanisms/platform_test_support.hpp"

namespace sb::game::testing {
namespace {

constexpr Vec2 BLOCK_AT{200.0f, 120.0f};
// The platform is 16 px high, so its top is 8 px above its centre, at y = 112.
constexpr float BLOCK_TOP = BLOCK_AT.y - 8.0f;
// Adding 0.5 rounds to the nearest step; the cast alone would turn a product such as 47.9999 into
// 47.
constexpr int STEPS_TO_FALL = static_cast<int>(CrumblingPlatform::DESTRUCTION_TIME * 60.0 + 0.5);

struct Stage {
    std::string animation;
    int frame;
};
// Returns a copy, so the stages recorded stay usable after the platform has freed itself.
Stage stage_of(const CrumblingPlatform& p) {
    return {p.sprite->animation(), p.sprite->frame()};
}

TEST(CrumblingPlatform, LandingSetsItOffCracksTwiceAndItFallsOnTime) {
    struct Case {
        const char* name;
        bool forest;
        Stage stages[3];
    };
    // The castle look changes animation at its first crack, while the forest look only moves on by
    // frames. Both the name and the frame therefore have to be compared.
    const Case cases[] = {
        {"castle", false, {{"whole", 0}, {"sprites", 0}, {"sprites", 1}}},
        {"forest", true, {{"sprites_forest", 0}, {"sprites_forest", 1}, {"sprites_forest", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformRoom room;
        auto made = build_crumbling_platform_scene();
        made->forest = c.forest;
        // Without a return time the platform frees itself when it falls, and the handle turning
        // null is how the loop below notices.
        Handle<CrumblingPlatform> p(room.place(std::move(made), BLOCK_AT));
        room.rider_at({BLOCK_AT.x, BLOCK_TOP - 40.0f});
        int landed = -1, set_off = -1, gone = -1;
        std::vector<Stage> seen;
        // The limit of 120 steps ends the loop if nothing falls; `gone` then stays at -1 and the
        // timing check fails.
        for (int f = 0; f < 120 && gone < 0; ++f) {
            room.frames();
            if (landed < 0 && room.rider->is_on_floor()) landed = f;
            if (!p) {
                gone = f;
                break;
            }
            if (set_off < 0 && p->crumbling) set_off = f;
            Stage s = stage_of(*p);
            // Keeps a stage only when it differs from the last one, so `seen` ends up as the
            // sequence of changes and not one entry per step.
            if (seen.empty() || seen.back().animation != s.animation ||
                seen.back().frame != s.frame)
                seen.push_back(s);
        }
        ASSERT_GE(landed, 0);
        EXPECT_EQ(set_off, landed) << "it crumbles in the step of the landing";
        EXPECT_NEAR(gone - set_off, STEPS_TO_FALL, 1);
        // Has to be an ASSERT, because the loop below indexes three entries.
        ASSERT_EQ(seen.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(seen[i].animation, c.stages[i].animation) << i;
            EXPECT_EQ(seen[i].frame, c.stages[i].frame) << i;
        }
        room.frames(2);
        EXPECT_FALSE(room.rider->is_on_floor()) << "the rider falls with it";
    }
}

// Coyote time comes from a platform still crumbling, never from one that has gone.
TEST(CrumblingPlatform, CoyoteTimeDoesNotOutliveIt) {
    struct Case {
        const char* name;
        bool walk_off_first;  // else it stays until the platform goes
        int jumps;
    };
    const Case cases[] = {{"walked off while crumbling", true, 1}, {"left by the fall", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformRoom room;
        Handle<CrumblingPlatform> p(room.place(build_crumbling_platform_scene(), BLOCK_AT));
        // One pixel above standing height, so the rider lands, and sets the platform off, within
        // the three steps that follow.
        room.rider_at({BLOCK_AT.x, feet_on(BLOCK_TOP) - 1.0f});
        room.frames(3);
        ASSERT_TRUE(p && p->crumbling);
        int jumps = 0;
        room.rider->jumped.connect([&jumps] { ++jumps; });
        if (c.walk_off_first) {
            room.press("right_l");
            while (room.rider->is_on_floor()) room.frames();
            room.release("right_l");
        } else {
            while (p) room.frames();
            // One more step without the platform, so that the rider's own floor state catches up
            // before the jump is tried.
            room.frames();
            ASSERT_FALSE(room.rider->is_on_floor());
        }
        // Pressed in the air both times. Only the rider that left while the platform was still
        // there gets a jump out of it.
        room.tap("up_l");
        EXPECT_EQ(jumps, c.jumps);
    }
}

TEST(CrumblingPlatform, ABumpFromBelowOnlyTracksTheCharacter) {
    PlatformRoom room;
    // Low enough that a jump from the floor reaches it with the head.
    const Vec2 at{200.0f, FLOOR_Y - 40.0f};
    Handle<CrumblingPlatform> p(room.place(build_crumbling_platform_scene(), at));
    room.rider_at({at.x, feet_on(FLOOR_Y)});
    room.frames(10);
    room.tap("up_l");
    bool tracked = false;
    for (int i = 0; i < 40; ++i) {
        room.frames();
        // Checked on each step, because tracking ends again when the character drops away; a
        // single look after the loop would miss it.
        tracked = tracked || p->body_being_tracked.get() == room.rider;
    }
    EXPECT_TRUE(tracked);
    EXPECT_FALSE(p->crumbling);
    EXPECT_FALSE(p->body_being_tracked) << "tracking ends when it leaves";
    // Standing on it later sets it off.
    room.rider->set_global_position({at.x, feet_on(at.y - 8.0f) - 1.0f});
    room.frames(3);
    EXPECT_TRUE(p->crumbling);
}

TEST(CrumblingPlatform, ABoxSetsItOffAnyOtherBodyDoesNot) {
    struct Case {
        const char* name;
        bool box;
    };
    for (const Case& c : {Case{"box", true}, Case{"stray body", false}}) {
        SCOPED_TRACE(c.name);
        PlatformRoom room;
        Handle<CrumblingPlatform> p(room.place(build_crumbling_platform_scene(), BLOCK_AT));
        // Parked on the floor 140 px to the side, so only the body under test can set the platform
        // off.
        room.rider_at({60.0f, feet_on(FLOOR_Y)});
        room.frames(2);
        // The two calls return different pointer types, so both are cast to the shared base for
        // the conditional to compile.
        Node2D* body = c.box ? static_cast<Node2D*>(room.tree.root()->add<StandInBox>())
                             : static_cast<Node2D*>(room.tree.root()->add<StrayBody>());
        body->position = BLOCK_AT + Vec2{0.0f, -16.5f};  // resting on it, in its area
        room.frames(2);
        EXPECT_EQ(p->crumbling, c.box);
    }
}

TEST(CrumblingPlatform, WithAReturnTimeItComesBackOnceItsPlaceIsClear) {
    PlatformRoom room;
    auto made = build_crumbling_platform_scene();
    made->return_time = 1.0;
    Handle<CrumblingPlatform> p(room.place(std::move(made), BLOCK_AT));
    room.rider_at({BLOCK_AT.x, feet_on(BLOCK_TOP) - 1.0f});
    room.frames(STEPS_TO_FALL + 5);
    // Given a return time, the platform isn't freed when it falls. It stays in the tree, inactive
    // and with its collider off.
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->active);
    EXPECT_TRUE(p->body->is_disabled());
    // Someone stands where it would come back: it waits.
    room.rider->set_global_position(BLOCK_AT);
    room.rider->velocity = {};
    // A small ledge just below the rider, who would otherwise fall out of the way and let the
    // platform return.
    auto* holder = room.tree.root()->add<StaticBody2D>();
    holder->add<CollisionShape2D>()->set_rect({16.0f, 4.0f});
    holder->position = BLOCK_AT + Vec2{0.0f, 10.0f};
    // 1.5 s, well past the return time of 1 s, so only the rider in its place can still be holding
    // it back.
    room.frames(90);
    EXPECT_FALSE(p->active);
    holder->queue_free();
    room.rider->set_global_position({60.0f, feet_on(FLOOR_Y)});
    // Five steps are enough because the wait is already over; a timer that started again once the
    // place was clear would need another 60.
    room.frames(5);
    EXPECT_TRUE(p->active);
    EXPECT_FALSE(p->crumbling);
    EXPECT_FALSE(p->body->is_disabled());
    EXPECT_EQ(p->sprite->animation(), "whole");
}

}  // namespace
}  // namespace sb::game::testing
