// Pistons: landing on the raised one of a pair sinks it and raises its partner, throwing whoever
// stands there; toggles wait for the cooldown and never pile up; only characters count.
#include <algorithm>

#include "game/mechanisms/piston.hpp"
#include "tests/game/mechanisms/platform_test_support.hpp"

namespace sb::game::testing {
namespace {

// Two tiles tall on the floor: the origin between them.
constexpr float PISTON_Y = FLOOR_Y - 16.0f;
constexpr float UP_HEAD = PISTON_Y - 7.0f;
constexpr float DOWN_HEAD = PISTON_Y + 3.0f;
constexpr int COOLDOWN_STEPS = static_cast<int>(Piston::TOGGLE_COOLDOWN * 60.0 + 0.5);

struct Pair {
    Piston* raised;
    Piston* sunk;
};

Pair place_pair(PlatformRoom& room) {
    auto a = build_piston_scene();
    a->down = false;
    auto b = build_piston_scene();
    b->down = true;
    Piston* up = room.place(std::move(a), {150.0f, PISTON_Y});
    Piston* down = room.place(std::move(b), {300.0f, PISTON_Y});
    up->pair = down;
    down->pair = up;
    return {up, down};
}

TEST(Piston, StartsInTheStateItsFieldNames) {
    PlatformRoom room;
    Pair p = place_pair(room);
    room.rider_at({60.0f, feet_on(FLOOR_Y)});
    room.frames(2);
    EXPECT_FALSE(p.raised->down);
    EXPECT_TRUE(p.raised->up_node->visible);
    EXPECT_FALSE(p.raised->down_node->visible);
    EXPECT_FALSE(p.raised->up_collision->is_disabled());
    EXPECT_FALSE(p.raised->static_collision->is_disabled());
    EXPECT_TRUE(p.raised->down_collision->is_disabled());
    EXPECT_TRUE(p.sunk->down);
    EXPECT_TRUE(p.sunk->up_collision->is_disabled());
    EXPECT_TRUE(p.sunk->static_collision->is_disabled());
    EXPECT_FALSE(p.sunk->down_collision->is_disabled());
    EXPECT_FALSE(p.raised->toggle_cooldown_timer->is_stopped()) << "the set-up's toggle cools down";
}

TEST(Piston, LandingOnTheRaisedOneSinksItAndThrowsWhoStandsOnThePartner) {
    PlatformRoom room;
    Pair p = place_pair(room);
    PlayerChara* lander = room.chara({150.0f, UP_HEAD - 80.0f}, -1);
    PlayerChara* thrown = room.chara({300.0f, feet_on(DOWN_HEAD) - 1.0f}, 1);
    room.rider = lander;
    room.other = thrown;
    int launched = -1;
    for (int f = 0; f < 100 && launched < 0; ++f) {
        room.frames();
        if (thrown->velocity.y < -400.0f) launched = f;
    }
    ASSERT_GE(launched, 0) << "nobody was thrown";
    const float launch_y = thrown->get_previous_positions()[1].y;
    EXPECT_TRUE(p.raised->down);
    EXPECT_FALSE(p.sunk->down);
    EXPECT_NEAR(launch_y, PISTON_Y + Piston::THROW_Y, 0.01f) << "put on the raised head first";
    // The lander dropped with the head and stands on it, sunk.
    room.frames(3);
    EXPECT_TRUE(lander->is_on_floor());
    EXPECT_NEAR(lander->global_position().y, feet_on(DOWN_HEAD), 0.1f);
    float peak = 1e9f;
    for (int f = 0; f < 30; ++f) {
        room.frames();
        peak = std::min(peak, thrown->global_position().y);
    }
    EXPECT_NEAR(launch_y - peak, 103.0f, 3.0f);
    EXPECT_FALSE(p.sunk->down) << "the thrown character rising through its head sank nothing";
    // It comes down on the raised head in its turn: the pair swaps back and the lander flies.
    bool lander_thrown = false;
    for (int f = 0; f < 60; ++f) {
        room.frames();
        lander_thrown = lander_thrown || lander->velocity.y < -400.0f;
    }
    EXPECT_TRUE(lander_thrown);
    EXPECT_FALSE(p.raised->down);
    EXPECT_TRUE(p.sunk->down);
}

TEST(Piston, TogglesWaitForTheCooldownAndNeverPileUp) {
    struct Case {
        const char* name;
        int presses;      // toggle requests made at once, right after a toggle
        int first_after;  // steps from the requests to the first toggle
        int toggles;      // toggles seen in all
    };
    // clang-format off
    const Case cases[] = {
        {"one press during the cooldown", 1, COOLDOWN_STEPS, 1},
        {"a press while one is queued",   3, COOLDOWN_STEPS, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformRoom room;
        Pair p = place_pair(room);
        room.rider_at({60.0f, feet_on(FLOOR_Y)});
        room.frames(1);  // the set-up's toggle has just restarted the cooldown
        for (int i = 0; i < c.presses; ++i) p.raised->toggle_queued = true;
        int first = -1, toggles = 0;
        bool was = p.raised->down;
        for (int f = 1; f <= 3 * COOLDOWN_STEPS; ++f) {
            room.frames();
            if (p.raised->down != was) {
                was = p.raised->down;
                ++toggles;
                if (first < 0) first = f;
            }
        }
        EXPECT_NEAR(first, c.first_after, 1);
        EXPECT_EQ(toggles, c.toggles);
        EXPECT_FALSE(p.raised->toggle_queued);
    }
}

TEST(Piston, OnlyCharactersSinkIt) {
    PlatformRoom room;
    Pair p = place_pair(room);
    room.rider_at({60.0f, feet_on(FLOOR_Y)});
    room.frames(COOLDOWN_STEPS + 2);
    EXPECT_EQ(p.raised->upper_area->collision_mask, player_layers::CHARA_DETECTION);
    auto* stray = room.tree.root()->add<StrayBody>();
    for (float y : {UP_HEAD - 40.0f, UP_HEAD - 20.0f, UP_HEAD - 9.0f}) {
        stray->position = {150.0f, y};
        room.frames();
    }
    room.frames(COOLDOWN_STEPS);
    EXPECT_FALSE(p.raised->down);
    EXPECT_FALSE(p.raised->toggle_queued);
    p.raised->on_upper_entered(stray);
    p.raised->on_lower_entered(nullptr);
    EXPECT_EQ(p.raised->tracking_body(), nullptr);
}

}  // namespace
}  // namespace sb::game::testing
