// Maces: the swing's amplitude and timing, the side it starts from, what kills.
#include "game/mechanisms/mace.hpp"

#include <cmath>

#include "tests/game/mechanisms/mechanism_test_support.hpp"

namespace sb::game::testing {

class Mace : public MechanismWorld {
  protected:
    sb::game::Mace* mace_at(Vec2 at, int length, bool start_left = true, double duration = 1.0) {
        auto m = build_mace_scene(length, false, false);
        m->start_left = start_left;
        m->duration = duration;
        return place(std::move(m), at);
    }
    float swing_degrees(const sb::game::Mace* m) const {
        return rad_to_deg(m->rotation_container->rotation);
    }
};

struct AmplitudeCase {
    const char* name;
    int length;
    float room;  // px from the pivot to the nearer side of the level
    float degrees;
};

TEST_F(Mace, AmplitudeFollowsTheTableAndKeepsLongerChainsInsideTheLevel) {
    // clang-format off
    const AmplitudeCase cases[] = {
        {"length 2",                 2,  224.0f, 70.0f},
        {"length 6",                 6,  224.0f, 84.0f},
        {"length 8, room to spare",  8,  224.0f, 85.52f},  // turns 10 px under the pivot
        {"length 10 near a side",    10, 100.0f, 33.37f},  // the ball's edge reaches the side
        {"length 14 in the middle",  14, 224.0f, 71.17f},  // narrowed to 212 px of reach
    };
    // clang-format on
    for (const AmplitudeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const float a = sb::game::Mace::amplitude(c.length, false, c.room);
        EXPECT_NEAR(a, c.degrees, 0.5f);
        if (c.length > 6) {
            const float r = sb::game::Mace::LINK * static_cast<float>(c.length);
            EXPECT_LE(r * std::sin(deg_to_rad(a)) + sb::game::Mace::BALL_REACH, c.room + 0.01f);
        }
    }
}

TEST_F(Mace, SwingsFromItsStartingSideOnceEitherCharacterMoves) {
    add_tiles(mechanism_room());
    two_charas(3 * TILE, 28 * TILE);
    sb::game::Mace* left = mace_at({10 * TILE, 2 * TILE}, 2, true, 1.0);
    sb::game::Mace* right = mace_at({20 * TILE, 2 * TILE}, 2, false, 1.0);
    frames(10);
    EXPECT_FLOAT_EQ(swing_degrees(left), 70.0f);
    EXPECT_FLOAT_EQ(swing_degrees(right), -70.0f);
    EXPECT_FALSE(left->swinging()) << "still until the first move";
    first_input(1);
    // One swing takes `duration`: after half of it the chain hangs straight down.
    frames(30);
    EXPECT_NEAR(swing_degrees(left), 0.0f, 3.0f);
    frames(30);
    EXPECT_NEAR(swing_degrees(left), -70.0f, 0.5f);
    EXPECT_NEAR(swing_degrees(right), 70.0f, 0.5f);
    EXPECT_EQ(left->audio->plays(), 1) << "a quarter into the swing";
    frames(60);
    EXPECT_NEAR(swing_degrees(left), 70.0f, 0.5f);
    // The ball hangs upright all along.
    EXPECT_NEAR(left->mace_sprite->rotation + left->rotation_container->rotation, 0.0f, 1e-5f);
}

TEST_F(Mace, KillsWithItsBallOnly) {
    add_tiles(mechanism_room());
    // A character just beside the pivot: the chain swings through it, the ball never reaches it.
    PlayerChara* near_chain = add_chara({10 * TILE + 6.0f, standing_y(10)}, -1);
    PlayerChara* other = add_chara({22 * TILE, standing_y(10)}, 1);
    settle();
    mace_at({10 * TILE, standing_y(10) - 4.0f}, 2);
    first_input(0);
    frames(120);
    EXPECT_FALSE(near_chain->is_dead()) << "the chain is harmless";
    // A ball swinging through the other character's middle kills it (and it turns red).
    mace_at({22 * TILE, standing_y(10) - 2 * TILE - 2.0f}, 2);
    frames(2);
    first_input(1);
    frames(60);
    EXPECT_TRUE(other->is_dead());
    EXPECT_EQ(other->animation->self_modulate.g, 0.0f);
    EXPECT_EQ(near_chain->animation->self_modulate.g, 1.0f);
}

}  // namespace sb::game::testing
