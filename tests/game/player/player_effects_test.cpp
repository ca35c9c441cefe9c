// A head hitting a ceiling, the landing sound, and where the running and take-off dust appear.
#include "engine/audio/audio_stream_player.hpp"
#include "engine/render/cpu_particles2d.hpp"
#include "tests/game/player/player_test_support.hpp"

namespace sb::game::testing {
namespace {

constexpr int EFFECTS_FLOOR_ROW = 10;

// A room whose ceiling is the solid row `ceiling_row` (the floor is row 10).
std::vector<std::string> room_with_ceiling(int ceiling_row) {
    std::vector<std::string> rows;
    for (int r = 0; r < EFFECTS_FLOOR_ROW; ++r)
        rows.push_back(r == ceiling_row ? "################################"
                                        : "#                              #");
    rows.push_back("################################");
    return rows;
}

class PlayerEffects : public PlayerWorld {
  protected:
    PlayerChara* standing_in(const std::vector<std::string>& rows, int side = -1) {
        add_tiles(rows);
        PlayerChara* c = add_chara({200.0f, standing_y(EFFECTS_FLOOR_ROW) - 4.0f}, side);
        settle();  // the first landing: silent, no dust
        EXPECT_TRUE(c->is_on_floor());
        return c;
    }
    void clear_world() {
        for (const auto& child : tree.root()->children()) child->queue_free();
        Global::get().player_charas = {};
        frames();
    }
    // Steps until the head meets the ceiling; false if it never does.
    bool until_ceiling(PlayerChara* c, int limit = 60) {
        for (int i = 0; i < limit; ++i) {
            frames();
            if (c->is_on_ceiling()) return true;
        }
        return false;
    }
};

// A hit takes the jump right away and stops coyote time and the cooldown; the bump sound and dust
// come only when the head meets the ceiling less than 40 px above where the jump began.
TEST_F(PlayerEffects, CeilingHitEndsTheJumpRightAndBumpsOnlyCloseAboveTheJumpStart) {
    struct Case {
        const char* name;
        int ceiling_row;
        bool big_jump;  // a trampoline's jump, to reach a ceiling far above
        bool bump;
    };
    const Case cases[] = {
        {"LowCeilingNormalJump", 7, false, true},
        {"HighCeilingBigJump", 3, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear_world();
        PlayerChara* c = standing_in(room_with_ceiling(k.ceiling_row));
        const float start_y = c->global_position().y;
        EXPECT_FALSE(c->audio_player_ceiling->is_playing());
        if (k.big_jump) {
            c->queue_big_jump = true;
        } else {
            press("up_l");
        }
        ASSERT_TRUE(until_ceiling(c));
        release("up_l");
        EXPECT_EQ(start_y - c->global_position().y < 40.0f, k.bump);
        frames();  // the next step reads the hit the slide reported
        EXPECT_FALSE(c->can_jump);
        EXPECT_FALSE(c->jump_cooldown_timer.is_running());
        EXPECT_FALSE(c->coyote_timer.is_running());
        EXPECT_EQ(c->audio_player_ceiling->is_playing(), k.bump);
        EXPECT_EQ(c->ceiling_particles[0]->is_emitting(), k.bump);
        EXPECT_EQ(c->ceiling_particles[1]->is_emitting(), k.bump);
    }
}

TEST_F(PlayerEffects, EveryLandingButTheFirstPlaysTheSidesLandingSound) {
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side);
        clear_world();
        PlayerChara* c = standing_in(room_with_ceiling(-1), side);
        EXPECT_FALSE(c->audio_player_land->is_playing());  // the spawn landing
        EXPECT_FLOAT_EQ(c->audio_player_land->pitch_scale(), side < 0 ? 1.1f : 0.9f);
        const char* jump = side < 0 ? "up_l" : "up_r";
        press(jump);
        frames();
        release(jump);
        EXPECT_FALSE(c->audio_player_land->is_playing());
        for (int i = 0; i < 60 && !c->is_grounded(); ++i) frames();
        ASSERT_TRUE(c->is_grounded());
        EXPECT_TRUE(c->audio_player_land->is_playing());
    }
}

TEST_F(PlayerEffects, RunningDustTrailsBehindTheFeetOnlyOnTheGround) {
    PlayerChara* c = standing_in(room_with_ceiling(-1));
    sb::CPUParticles2D* dust = c->movement_particles.get();
    EXPECT_FALSE(dust->is_emitting());
    press("right_l");
    frames(2);
    EXPECT_TRUE(dust->is_emitting());
    EXPECT_EQ(dust->position.x, -5.0f);
    release("right_l");
    press("left_l");
    frames(2);
    EXPECT_TRUE(dust->is_emitting());
    EXPECT_EQ(dust->position.x, 5.0f);
    press("up_l");  // running through the air raises none
    frames(3);
    release("up_l");
    EXPECT_FALSE(c->is_grounded());
    EXPECT_FALSE(dust->is_emitting());
    for (int i = 0; i < 60 && !c->is_grounded(); ++i) frames();
    frames();
    EXPECT_TRUE(dust->is_emitting());
    release("left_l");
    frames();
    EXPECT_FALSE(dust->is_emitting());
}

TEST_F(PlayerEffects, TakeOffDustStaysWhereTheJumpBegan) {
    PlayerChara* c = standing_in(room_with_ceiling(-1));
    const sb::Vec2 start = c->global_position();
    press("up_l");
    frames();
    release("up_l");
    frames(5);
    ASSERT_LT(c->global_position().y, start.y - 5.0f);
    EXPECT_EQ(c->jump_particles[0]->global_position(), (start + sb::Vec2{-5.0f, -2.0f}));
    EXPECT_EQ(c->jump_particles[1]->global_position(), (start + sb::Vec2{5.0f, -2.0f}));
    for (int i = 0; i < 60 && !c->is_grounded(); ++i) frames();
    // Landing brings them back under the feet.
    EXPECT_EQ(c->jump_particles[0]->position, (sb::Vec2{-6.0f, -2.0f}));
    EXPECT_EQ(c->jump_particles[1]->position, (sb::Vec2{6.0f, -2.0f}));
}

}  // namespace
}  // namespace sb::game::testing
