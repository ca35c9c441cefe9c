// Trampolines: staying on the top for its sinking throws a character up about 103 px; leaving
// sooner gives nothing; only characters sink it.
#include <algorithm>

#include "game/mechanisms/trampoline.hpp"
#include "tests/game/mechanisms/platform_test_support.hpp"

namespace sb::game::testing {
namespace {

// On the floor, one tile tall: its top at rest is 16 px above the floor.
constexpr Vec2 TRAMPOLINE_AT{200.0f, FLOOR_Y - 8.0f};
// TRAMPOLINE_AT is the centre, 8 px above the floor, and half a tile more reaches the top: FLOOR_Y
// - 8 - 8 = FLOOR_Y - 16.
constexpr float TRAMPOLINE_SURFACE = FLOOR_Y - 16.0f;

TEST(Trampoline, StayingOnItForItsSinkingGivesABigJumpOfAbout103Px) {
    PlatformRoom room;
    Trampoline* t = room.place(build_trampoline_scene(), TRAMPOLINE_AT);
    room.rider_at({TRAMPOLINE_AT.x, TRAMPOLINE_SURFACE - 30.0f});
    int entered = -1, launched = -1;
    // y grows downward, so the peak is the smallest y and starts out huge for std::min to lower.
    float launch_y = 0.0f, peak = 1e9f;
    for (int f = 0; f < 120; ++f) {
        room.frames();
        if (entered < 0 && t->chara() == room.rider) entered = f;
        if (launched < 0 && room.rider->velocity.y < -400.0f) {
            launched = f;
            // The velocity is seen after the step has run, so the launch height comes from the
            // position history, not from the current position.
            launch_y = room.rider->get_previous_positions()[1].y;
        }
        // Counted from the launch on, so the height the rider was dropped from cannot pass for the
        // peak.
        if (launched >= 0) peak = std::min(peak, room.rider->global_position().y);
    }
    ASSERT_GE(entered, 0);
    ASSERT_GE(launched, 0);
    // At 60 steps a second, 0.2 s of sinking is 12 frames; one frame either way is allowed.
    EXPECT_NEAR(launched - entered, static_cast<int>(Trampoline::DURATION_DOWN * 60.0), 1);
    EXPECT_NEAR(launch_y - peak, 103.0f, 3.0f);
    EXPECT_NEAR(launch_y, feet_on(TRAMPOLINE_SURFACE + 6.0f), 0.5f) << "thrown from the sunk top";
    EXPECT_FALSE(t->is_playing_ticks());
    EXPECT_EQ(t->top->position, Trampoline::TOP_UP) << "the top springs back once it is left";
}

TEST(Trampoline, LeavingBeforeItHasSunkGivesNothingAndStopsTheTicks) {
    PlatformRoom room;
    Trampoline* t = room.place(build_trampoline_scene(), TRAMPOLINE_AT);
    room.rider_at({TRAMPOLINE_AT.x, TRAMPOLINE_SURFACE - 30.0f});
    while (t->chara() != room.rider) room.frames();
    // 4 frames are about 0.07 s: the top is on its way down but short of the 0.2 s that throws.
    room.frames(4);
    EXPECT_TRUE(t->is_playing_ticks());
    EXPECT_GT(t->top->position.y, Trampoline::TOP_UP.y) << "sinking";
    // Off it sideways at full speed, well within the 0.2 s.
    room.press("right_l");
    room.frames(8);
    room.release("right_l");
    float highest = 1e9f;
    for (int i = 0; i < 40; ++i) {
        room.frames();
        highest = std::min(highest, room.rider->global_position().y);
    }
    EXPECT_FALSE(room.rider->queue_big_jump);
    EXPECT_GT(highest, TRAMPOLINE_SURFACE - 20.0f) << "launched after leaving";
    EXPECT_FALSE(t->is_playing_ticks());
    EXPECT_EQ(t->top->position, Trampoline::TOP_UP);
}

TEST(Trampoline, OnlyCharactersSinkIt) {
    PlatformRoom room;
    Trampoline* t = room.place(build_trampoline_scene(), TRAMPOLINE_AT);
    // Parked 140 px to the side, so chara() can stay null throughout.
    room.rider_at({60.0f, feet_on(FLOOR_Y)});
    EXPECT_EQ(t->area->collision_mask, player_layers::CHARA_DETECTION);
    auto* stray = room.tree.root()->add<StrayBody>();
    stray->position = {TRAMPOLINE_AT.x, TRAMPOLINE_SURFACE - 8.0f};
    room.frames(30);
    EXPECT_EQ(t->chara(), nullptr);
    EXPECT_EQ(t->top->position, Trampoline::TOP_UP);
    // Called directly, past the collision mask, to show that the handlers themselves turn down a
    // body that is no character.
    t->on_body_entered(stray);
    t->on_body_exited(nullptr);
    EXPECT_FALSE(t->is_playing_ticks());
}

}  // namespace
}  // namespace sb::game::testing
