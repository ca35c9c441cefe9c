// Moving spike balls: the track, the trip and its turns, the start, snapping upright, killing.
#include "game/mechanisms/moving_spikeball.hpp"

#include "tests/game/mechanisms/mechanism_test_support.hpp"

namespace sb::game::testing {

class MovingSpikeball : public MechanismWorld {
  protected:
    sb::game::MovingSpikeball* ball_at(Vec2 at, int length, double speed, bool start_left = true,
                                       float degrees = 0.0f) {
        auto b = build_moving_spikeball_scene(false);
        b->length = length;
        b->speed = speed;
        b->start_left = start_left;
        b->rotation = deg_to_rad(degrees);
        return place(std::move(b), at);
    }
};

TEST_F(MovingSpikeball, RunsItsTrackBackAndForthFromTheFirstMove) {
    add_tiles(mechanism_room());
    two_charas(2 * TILE, 29 * TILE);
    sb::game::MovingSpikeball* s = ball_at({8 * TILE, 4 * TILE}, 4, 2.0);
    frames(2);
    // Four pieces: the ball travels three of them, one way in length / speed = 2 s.
    EXPECT_EQ(s->track_end(), (Vec2{48.0f, 0.0f}));
    EXPECT_DOUBLE_EQ(s->one_way_duration(), 2.0);
    frames(30);
    EXPECT_EQ(s->spikeball->position, (Vec2{})) << "still until the first move";
    first_input(0);
    frames(61);
    EXPECT_NEAR(s->spikeball->position.x, 24.0f, 1.0f);
    frames(60);
    EXPECT_NEAR(s->spikeball->position.x, 48.0f, 1.0f);
    EXPECT_EQ(s->audio_cling->plays(), 1);
    frames(120);
    EXPECT_NEAR(s->spikeball->position.x, 0.0f, 1.0f) << "and back";
    EXPECT_EQ(s->audio_cling->plays(), 2);
    EXPECT_TRUE(s->audio->sounding());
}

TEST_F(MovingSpikeball, StartsFromTheFarEndWhenNotStartingLeft) {
    add_tiles(mechanism_room());
    two_charas(2 * TILE, 29 * TILE);
    sb::game::MovingSpikeball* s = ball_at({8 * TILE, 4 * TILE}, 3, 3.0, false);
    frames(2);
    EXPECT_EQ(s->spikeball->position, (Vec2{32.0f, 0.0f}));
    first_input(1);
    // Three pieces at speed 3: one way in a second.
    frames(61);
    EXPECT_NEAR(s->spikeball->position.x, 0.0f, 1.0f);
}

// A track of one piece: the ball stands on its origin, shows no track and makes no sound, and
// still kills.
TEST_F(MovingSpikeball, OnATrackOfOnePieceStandsStillAndSilent) {
    add_tiles(mechanism_room());
    add_chara({3 * TILE, standing_y(10)}, -1);
    PlayerChara* victim = add_chara({12 * TILE, standing_y(10)}, 1);
    settle();
    sb::game::MovingSpikeball* s = ball_at({12 * TILE, standing_y(10) - 2 * TILE}, 1, 2.0);
    frames(2);
    EXPECT_EQ(s->track_end(), s->track_start());
    for (size_t i = 1; i < s->visible_path->child_count(); ++i)
        EXPECT_FALSE(dynamic_cast<Node2D*>(s->visible_path->child(i))->visible) << "piece " << i;
    first_input(0);
    frames(120);
    EXPECT_EQ(s->spikeball->position, (Vec2{}));
    EXPECT_FALSE(s->audio->sounding());
    EXPECT_EQ(s->audio_cling->plays(), 0);
    EXPECT_FALSE(victim->is_dead()) << "two tiles above it, out of reach";
    ball_at({12 * TILE, standing_y(10)}, 1, 2.0);  // one on the character
    frames(2);
    EXPECT_TRUE(victim->is_dead());
}

struct SnapCase {
    const char* name;
    float degrees;
    float expected;
};

TEST_F(MovingSpikeball, StandsExactlyUprightWhenTurnedPast89Degrees) {
    // clang-format off
    const SnapCase cases[] = {
        {"level",          0.0f,    0.0f},
        {"89 stays",       89.0f,   89.0f},
        {"90.4 snaps",     90.4f,   90.0f},
        {"-120 snaps",     -120.0f, -90.0f},
    };
    // clang-format on
    add_tiles(mechanism_room());
    float x = 3 * TILE;
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        sb::game::MovingSpikeball* s = ball_at({x, 5 * TILE}, 2, 2.0, true, c.degrees);
        x += 4 * TILE;
        EXPECT_NEAR(rad_to_deg(s->rotation), c.expected, 1e-3f);
        const float sprite = rad_to_deg(s->spikeball_sprite->rotation);
        EXPECT_NEAR(sprite, c.expected == 90.0f || c.expected == -90.0f ? -c.expected : 0.0f, 1e-3f)
            << "the ball is drawn the right way up";
    }
}

TEST_F(MovingSpikeball, KillsTheCharacterOnItsTrack) {
    add_tiles(mechanism_room());
    add_chara({3 * TILE, standing_y(10)}, -1);
    PlayerChara* victim = add_chara({12 * TILE, standing_y(10)}, 1);
    settle();
    // Its track runs through the character's middle, from four tiles to the left.
    ball_at({8 * TILE, standing_y(10)}, 6, 3.0);
    first_input(0);
    frames(30);
    EXPECT_FALSE(victim->is_dead()) << "not yet there";
    frames(60);
    EXPECT_TRUE(victim->is_dead());
}

}  // namespace sb::game::testing
