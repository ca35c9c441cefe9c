// The motor against its own figures, run through whole fixed steps.
#include <cmath>

#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "game/player/player_chara_raycast.hpp"
#include "tests/game/player/player_test_support.hpp"

namespace sb::game::testing {
namespace {

const std::vector<std::string> FLAT = {
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "################################",
};
constexpr int FLOOR_ROW = 10;

class MotorTest : public PlayerWorld {
  protected:
    PlayerChara* standing(float x = 200.0f) {
        add_tiles(FLAT);
        PlayerChara* c = add_chara({x, standing_y(FLOOR_ROW) - 4.0f});
        settle();
        EXPECT_TRUE(c->is_on_floor());
        return c;
    }
    // Steps until the character stands again, at most `limit`; records the highest point.
    int steps_in_air(PlayerChara* c, float& rise, int limit = 200) {
        const float start = c->global_position().y;
        float top = start;
        for (int i = 1; i <= limit; ++i) {
            frames();
            top = std::min(top, c->global_position().y);
            if (c->is_grounded()) {
                rise = start - top;
                return i;
            }
        }
        rise = start - top;
        return -1;
    }
};

TEST_F(MotorTest, DerivedConstants) {
    PlayerChara c;
    EXPECT_NEAR(c.jump_velocity, -293.333f, 0.01f);
    EXPECT_NEAR(c.jump_gravity, 977.778f, 0.01f);
    EXPECT_NEAR(c.fall_gravity, 1408.0f, 0.01f);
}

TEST_F(MotorTest, NormalJumpPeaksAbout46AndLandsAfterAbout057s) {
    PlayerChara* c = standing();
    press("up_l");
    float rise = 0.0f;
    int steps = steps_in_air(c, rise);
    EXPECT_NEAR(rise, 46.4f, 0.6f);
    EXPECT_NEAR(steps / 60.0, 0.57, 0.02);
}

TEST_F(MotorTest, BigJumpRisesAbout103EvenInMidAirAndDuringTheCooldown) {
    PlayerChara* c = standing();
    int jumps = 0;
    c->jumped.connect([&jumps] { ++jumps; });
    c->queue_big_jump = true;
    float rise = 0.0f;
    ASSERT_GT(steps_in_air(c, rise), 0);
    EXPECT_NEAR(rise, 102.7f, 0.8f);
    EXPECT_EQ(jumps, 0);  // no jump signal, no first input
    EXPECT_FALSE(c->is_first_input_emited());

    // A normal jump, then a big jump queued two steps later: it fires at once, mid-air and during
    // the cooldown.
    press("up_l");
    frames(2);
    release("up_l");
    ASSERT_LT(c->velocity.y, 0.0f);
    c->queue_big_jump = true;
    frames();
    EXPECT_FLOAT_EQ(c->velocity.y, -440.0f);
    EXPECT_FALSE(c->queue_big_jump);
}

TEST_F(MotorTest, FallSpeedNeverPassesTheCap) {
    std::vector<std::string> tall(40, "#                              #");
    tall.push_back("################################");
    add_tiles(tall);
    PlayerChara* c = add_chara({200.0f, 20.0f});
    float fastest = 0.0f;
    for (int i = 0; i < 200 && !c->is_on_floor(); ++i) {
        frames();
        fastest = std::max(fastest, c->get_real_velocity().y);
        EXPECT_LE(c->velocity.y, PlayerChara::MAX_FALL_VELOCITY);
    }
    EXPECT_TRUE(c->is_on_floor());
    EXPECT_NEAR(fastest, PlayerChara::MAX_FALL_VELOCITY, 0.01f);

    // A piston's fall() throws the character down at 1408 px/s; the next step caps it again.
    c->set_global_position({200.0f, 40.0f});
    c->sync_transform();
    frames(2);
    c->fall();
    frames();
    EXPECT_LE(c->get_real_velocity().y, PlayerChara::MAX_FALL_VELOCITY + 0.01f);
}

TEST_F(MotorTest, FirstInputAndZeroStepsOfLatency) {
    add_tiles(FLAT);
    // Right held from before the level began: it takes a new press to move.
    press("right_l");
    PlayerChara* c = add_chara({200.0f, standing_y(FLOOR_ROW)});
    int first = 0;
    c->first_input.connect([&first] { ++first; });
    settle();
    EXPECT_FLOAT_EQ(c->global_position().x, 200.0f);
    EXPECT_FALSE(c->is_first_input_emited());
    release("right_l");
    frames();

    // The press read in a frame moves the character in that frame's own fixed step.
    const float x0 = c->global_position().x;
    press("right_l");
    frames();
    EXPECT_EQ(first, 1);
    EXPECT_NEAR(c->global_position().x - x0, 130.0f / 60.0f, 1e-3f);
    release("right_l");
    frames();

    // A jump as well: pressed in a frame, rising in that frame's step.
    const float y0 = c->global_position().y;
    press("up_l");
    frames();
    release("up_l");
    EXPECT_LT(c->global_position().y, y0);
    EXPECT_EQ(first, 1);
}

TEST_F(MotorTest, JumpAsTheVeryFirstInputEmitsItAndJumps) {
    PlayerChara* c = standing();
    bool global_heard = false;
    Global::get().first_input.connect([&global_heard] { global_heard = true; });
    press("up_l");
    frames();
    release("up_l");
    EXPECT_TRUE(c->is_first_input_emited());
    EXPECT_TRUE(global_heard);
    EXPECT_TRUE(c->is_jumping());
}

TEST_F(MotorTest, NoSecondJumpInTheAir) {
    // Leaving the ground by a jump grants coyote time like walking off a ledge; the cooldown must
    // outlast it, or mashing jump would jump twice.
    PlayerChara* c = standing();
    int jumps = 0;
    c->jumped.connect([&jumps] { ++jumps; });
    for (int i = 0; i < 12; ++i) {
        press("up_l");
        frames();
        release("up_l");
        frames();
    }
    EXPECT_EQ(jumps, 1);
}

// Ledge at the right end of a floor: the character runs right off it.
const std::vector<std::string> LEDGE = {
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "##########                     #", "#                              #",
    "#                              #", "#                              #",
    "################################",
};

struct CoyoteCase {
    const char* what;
    int steps_after_leaving;
    bool jumps;
};

class Coyote : public MotorTest, public ::testing::WithParamInterface<CoyoteCase> {};

TEST_P(Coyote, JumpAfterWalkingOffALedge) {
    add_tiles(LEDGE);
    PlayerChara* c = add_chara({140.0f, standing_y(6)});
    settle();
    press("right_l");
    int guard = 0;
    while (c->is_on_floor() && guard++ < 60) frames();
    ASSERT_FALSE(c->is_on_floor());
    release("right_l");
    frames(GetParam().steps_after_leaving);
    int jumps = 0;
    c->jumped.connect([&jumps] { ++jumps; });
    press("up_l");
    frames();
    release("up_l");
    EXPECT_EQ(jumps == 1, GetParam().jumps);
}

// Coyote time is 0.1 s: the ground machine notices the missing floor one step after the slide
// that left it, and the timer runs six steps from there.
INSTANTIATE_TEST_SUITE_P(Table, Coyote,
                         ::testing::Values(CoyoteCase{"at_once", 0, true},
                                           CoyoteCase{"late_in_coyote", 5, true},
                                           CoyoteCase{"after_coyote", 7, false}),
                         [](const ::testing::TestParamInfo<CoyoteCase>& info) {
                             return std::string(info.param.what);
                         });

// Drops a character onto flat ground in a world of its own; with `press_before` >= 0 the jump is
// pressed that many steps before the landing step. Answers the landing step, and whether a jump
// followed within two steps of it.
struct DropResult {
    int landing_step = -1;
    bool jumped = false;
};
DropResult drop_and_press(bool mobile, int press_before, int landing_step) {
    Global::reinit(BuildFlags{mobile, false});
    SceneTree tree;
    auto& input = InputMap::of(tree);
    input.add_action("up_l");
    input.add_action("right_l");
    input.add_action("left_l");
    tree.root()->add_child(tiles_from_rows(FLAT));
    auto made = build_player_scene();
    made->position = {200.0f, standing_y(FLOOR_ROW) - 120.0f};
    PlayerChara* c = tree.root()->add_child_typed(std::move(made));
    c->set_chara(-1);
    DropResult r;
    c->jumped.connect([&r] { r.jumped = true; });
    for (int step = 0; step < 120; ++step) {
        bool pressing = press_before >= 0 && step == landing_step - press_before;
        if (pressing) input.action_press("up_l");
        tree.iteration(SceneTree::PHYSICS_DELTA);
        if (pressing) input.action_release("up_l");
        if (r.landing_step < 0 && c->is_on_floor()) r.landing_step = step;
        if (r.landing_step >= 0 && step >= r.landing_step + 2) break;
    }
    Global::reinit(BuildFlags{false, false});
    return r;
}

struct BufferCase {
    const char* what;
    bool mobile;
    int press_before;
    bool jumps;
};

class Buffer : public ::testing::TestWithParam<BufferCase> {};

TEST_P(Buffer, JumpPressedBeforeLandingFiresOnLanding) {
    const BufferCase& p = GetParam();
    DropResult dry = drop_and_press(p.mobile, -1, 0);
    ASSERT_GT(dry.landing_step, 10);
    ASSERT_FALSE(dry.jumped);
    DropResult r = drop_and_press(p.mobile, p.press_before, dry.landing_step);
    EXPECT_EQ(r.landing_step, dry.landing_step);
    EXPECT_EQ(r.jumped, p.jumps);
}

// The buffer runs 0.08 s (five steps) on desktop and 0.1 s (six) on phones, counting the step of
// the press; the jump comes in the step after the landing slide.
INSTANTIATE_TEST_SUITE_P(Table, Buffer,
                         ::testing::Values(BufferCase{"desktop_in_time", false, 3, true},
                                           BufferCase{"desktop_too_early", false, 4, false},
                                           BufferCase{"phone_in_time", true, 4, true},
                                           BufferCase{"phone_too_early", true, 5, false}),
                         [](const ::testing::TestParamInfo<BufferCase>& info) {
                             return std::string(info.param.what);
                         });

// A ceiling over the right side of the head: its left edge 2 px left of the head's right edge.
const std::vector<std::string> CORNER = {
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#            ###################",
    "#                              #", "#                              #",
    "################################",
};
constexpr float CEILING_LEFT = 13 * TILE;

struct CornerCase {
    const char* what;
    const char* held;  // a direction held at full speed, or ""
    bool passes;
};

class Corner : public MotorTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(Corner, RisingPastALedgeCorner) {
    add_tiles(CORNER);
    PlayerChara* c = add_chara({CEILING_LEFT - 6.0f + 2.0f, standing_y(FLOOR_ROW)});
    settle();
    // First input, then stand still again.
    press("left_l");
    frames();
    release("left_l");
    c->set_global_position({CEILING_LEFT - 6.0f + 2.0f, c->global_position().y});
    c->sync_transform();
    frames(2);
    const float start_y = c->global_position().y;
    if (*GetParam().held) press(GetParam().held);
    press("up_l");
    float top = start_y;
    for (int i = 0; i < 30; ++i) {
        frames();
        top = std::min(top, c->global_position().y);
    }
    release("up_l");
    if (*GetParam().held) release(GetParam().held);
    const float head_room = start_y - 9.0f - 8 * TILE;  // head to the ceiling's underside
    if (GetParam().passes)
        EXPECT_GT(start_y - top, 40.0f);
    else
        EXPECT_LT(start_y - top, head_room + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Corner,
    ::testing::Values(CornerCase{"no_input_is_nudged_past", "", true},
                      CornerCase{"full_speed_is_never_nudged", "right_l", false}),
    [](const ::testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.what); });

TEST_F(MotorTest, CornerNudgeIsBounded) {
    // An outer ray bent so that it keeps hitting the ceiling wherever the character goes stands
    // in for an odd ceiling: the nudge must give up after the spacing of the outer rays.
    add_tiles(CORNER);
    PlayerChara* c = add_chara({CEILING_LEFT - 6.0f + 2.0f, standing_y(FLOOR_ROW)});
    settle();
    c->raycasts[3]->target_position = {60.0f, -40.0f};
    press("up_l");
    float worst = 0.0f;
    for (int i = 0; i < 20; ++i) {
        const float x = c->global_position().x;
        frames();
        worst = std::max(worst, std::fabs(c->global_position().x - x));
    }
    release("up_l");
    EXPECT_GT(worst, 0.0f);
    EXPECT_LE(worst, 12.0f + 1e-3f);
}

}  // namespace
}  // namespace sb::game::testing

namespace sb::game::testing {
namespace {

// Two steep faces closing below the character: neither counts as a floor, so it neither stands
// nor falls.
void add_wedge(Node* root, float x, float y) {
    for (int side : {-1, 1}) {
        auto* b = root->add<StaticBody2D>("Slope");
        b->add<CollisionShape2D>()->set_rect({40.0f, 8.0f});
        b->position = {x + side * 15.0f, y};
        b->rotation = deg_to_rad(side * -60.0f);
    }
}

TEST_F(PlayerWorld, ACharacterWedgedBetweenSteepFacesCanJumpOut) {
    add_wedge(tree.root(), 200.0f, 150.0f);
    PlayerChara* c = add_chara({200.0f, 100.0f});
    frames(60);
    ASSERT_FALSE(c->is_on_floor());
    ASSERT_NEAR(c->global_position().y, 150.0f, 2.0f);  // caught, not fallen through
    press("up_l");
    press("right_l");
    frames(20);
    release("up_l");
    release("right_l");
    EXPECT_LT(c->global_position().y, 120.0f);
}

TEST_F(PlayerWorld, LandingWithOneFootOnSpikesStepsOffThem) {
    // Spikes end at x = 96; the character lands with its left foot ray over them and the spiked
    // area under its middle clear of them.
    std::vector<std::string> rows(10, "#                    #");
    rows.push_back("#####^################");
    add_tiles(rows);
    PlayerChara* c = add_chara({96.0f + 5.0f, standing_y(10) - 30.0f});
    frames(40);
    EXPECT_FALSE(c->is_dead());
    EXPECT_TRUE(c->is_grounded());
    EXPECT_FALSE(c->raycasts_spikes_ground[0]->get_hit_body());
    EXPECT_GT(c->global_position().x, 96.0f + 5.0f);
}

}  // namespace
}  // namespace sb::game::testing
