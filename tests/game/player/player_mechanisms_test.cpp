// The hooks and contacts that mechanisms rely on, against small stand-in mechanisms.
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "game/player/damage_area.hpp"
#include "game/player/mechanism_calls.hpp"
#include "tests/game/player/player_test_support.hpp"

namespace sb::game::testing {
namespace {

// The solid row 10 has its top at y = 160 (10 rows of 16 px), which the positions in the tests
// below are measured from.
const std::vector<std::string> MECHANISMS_ROOM = {
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "################################",
};

// Hands back the body it was given, so creating a node and shaping it fit in one expression. The
// caller gets no ownership, and the node stays with its parent.
template <class T>
T* with_box_shape(T* body, Vec2 size) {
    body->template add<CollisionShape2D>()->set_rect(size);
    return body;
}

// Records the horizontal part of each push and never moves. The box stays in the character's way,
// so contact lasts as long as the action is held.
class FakeBox : public StaticBody2D, public BoxCalls {
  public:
    FakeBox() : StaticBody2D("box") {}
    std::vector<float> pushes;
    void move(Vec2 v) override { pushes.push_back(v.x); }
};

// A platform that can crumble, or be switched off, under a character.
class FakePlatform : public Node2D,
                     public CrumblingPlatformCalls,
                     public DisappearingPlatformCalls {
  public:
    FakePlatform() : Node2D("crumbling_platform") { add_to_group("disappearing_platform"); }
    int crumbles = 0;
    bool active = true;
    // Only counts, so the floor stays until the test itself takes it away.
    void crumble() override { ++crumbles; }
    bool is_active() const override { return active; }
};

class MechanismTest : public PlayerWorld {
  protected:
    // Adds a left character above the floor row at `x` and lets it come to rest. The tiles must
    // have been added before, or there is nothing to land on.
    PlayerChara* standing(float x = 200.0f) {
        PlayerChara* c = add_chara({x, standing_y(10)});
        settle();
        return c;
    }
};

TEST_F(MechanismTest, PushingABoxStartsWithAFasterStepAndRestartsAfterAGap) {
    add_tiles(MECHANISMS_ROOM);
    auto* box = with_box_shape(tree.root()->add<FakeBox>(), {16.0f, 16.0f});
    // The box is 16 px high, so a centre 8 px above 160 rests it on the floor. It spans x 232 to
    // 248, and the character starts to its left at 220.
    box->position = {240.0f, 160.0f - 8.0f};
    PlayerChara* c = standing(220.0f);
    press("right_l");
    frames(12);
    release("right_l");
    // Part of the 12 frames goes into the walk up to the box; at least four pushes are needed to
    // tell the doubled first one from the plain ones after it.
    ASSERT_GE(box->pushes.size(), 4u);
    EXPECT_FLOAT_EQ(box->pushes[0], 2.0f * PlayerChara::MOVE_SPEED);
    for (size_t i = 1; i < box->pushes.size(); ++i)
        EXPECT_FLOAT_EQ(box->pushes[i], PlayerChara::MOVE_SPEED) << i;
    // Three steps or more without pushing: the next push is doubled again.
    frames(4);
    // Emptied so that index 0 is the first push after the gap. The box has not moved and the
    // character is still beside it, so two frames are enough to push again.
    box->pushes.clear();
    press("right_l");
    frames(2);
    release("right_l");
    ASSERT_FALSE(box->pushes.empty());
    EXPECT_FLOAT_EQ(box->pushes[0], 2.0f * PlayerChara::MOVE_SPEED);
    (void)c;
}

struct VanishCase {
    const char* what;
    bool free_body;  // the platform is destroyed; else it is switched off
};

class VanishingFloor : public MechanismTest, public ::testing::WithParamInterface<VanishCase> {};

// Lands the character on the platform, takes the floor away in one of two ways, then presses jump.
// Normally a short coyote time would still allow that jump; here the `jumped` signal must not
// fire.
TEST_P(VanishingFloor, CrumblesUnderTheFeetAndGivesNoCoyoteTime) {
    add_tiles(MECHANISMS_ROOM);
    auto* platform = tree.root()->add<FakePlatform>();
    platform->position = {200.0f, 100.0f};
    auto* floor = with_box_shape(platform->add<StaticBody2D>("body"), {48.0f, 8.0f});
    // The floor is 8 px high around y = 100, so its top is at 96. The character starts at y = 87,
    // a little above its resting place, and drops onto it in settle().
    PlayerChara* c = add_chara({200.0f, 100.0f - 4.0f - 7.0f - 2.0f});
    settle();
    ASSERT_TRUE(c->is_on_floor());
    EXPECT_GT(platform->crumbles, 0);

    if (GetParam().free_body) {
        floor->queue_free();
    } else {
        // Switching off takes both steps: the platform reports itself inactive, and its body stops
        // colliding although it still exists.
        platform->active = false;
        floor->set_disabled(true);
    }
    frames(2);  // the floor goes at the end of a frame; the next slide finds none
    int jumps = 0;
    c->jumped.connect([&jumps] { ++jumps; });
    press("up_l");
    frames();
    release("up_l");
    EXPECT_EQ(jumps, 0);
    EXPECT_FALSE(c->is_on_floor());
}

INSTANTIATE_TEST_SUITE_P(Table, VanishingFloor,
                         ::testing::Values(VanishCase{"destroyed", true},
                                           VanishCase{"switched_off", false}),
                         [](const ::testing::TestParamInfo<VanishCase>& info) {
                             return std::string(info.param.what);
                         });

// `expected_vy` is the vertical speed right after leaving the support; negative is upward, so
// -880/3 is a jump at about 293.3 px/s.
struct RideCase {
    const char* what;
    bool just_jumped;
    float expected_vy;
};

class Riding : public MechanismTest, public ::testing::WithParamInterface<RideCase> {};

// Follows the count of vertical supports through its life: queued, counted on the next grounded
// step, taken back on leaving, and held at zero when leaving is called once too often.
TEST_P(Riding, LeavingAVerticalSupport) {
    add_tiles(MECHANISMS_ROOM);
    PlayerChara* c = standing();
    c->queue_ground_is_moving_platform_on_grounded();
    c->on_leave_vertical_moving_platform();  // not counted yet: nothing happens
    EXPECT_EQ(c->vertical_platform_count(), 0);
    frames();  // standing: the queued entry is counted
    EXPECT_EQ(c->vertical_platform_count(), 1);
    if (GetParam().just_jumped) {
        press("up_l");
        frames();
        release("up_l");
    } else {
        c->velocity.y = 57.0f;  // whatever the support gave
    }
    c->on_leave_vertical_moving_platform();
    EXPECT_EQ(c->vertical_platform_count(), 0);
    // Leaving clears the vertical speed of a character that merely stood there, so 57 becomes 0.
    // One that jumped in the frame before keeps its full take-off speed, or jumping off a lift
    // would be cancelled.
    EXPECT_FLOAT_EQ(c->velocity.y, GetParam().expected_vy);
    c->on_leave_vertical_moving_platform();  // never below zero
    EXPECT_EQ(c->vertical_platform_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Riding,
    ::testing::Values(RideCase{"standing_stops", false, 0.0f},
                      RideCase{"jump_keeps_its_strength", true, -880.0f / 3.0f}),
    [](const ::testing::TestParamInfo<RideCase>& info) { return std::string(info.param.what); });

// Makes the same call twice: one frame after take-off it must not stop the rise, and four frames
// later it must take hold.
TEST_F(MechanismTest, ForcedGravityHoldsTheCapExceptRightAfterAJump) {
    add_tiles(MECHANISMS_ROOM);
    PlayerChara* c = standing();
    press("up_l");
    frames();
    release("up_l");
    c->set_force_apply_gravity(true);  // refused: the character has just jumped
    frames();
    EXPECT_LT(c->velocity.y, 0.0f);
    frames(4);
    c->set_force_apply_gravity(true);
    frames();
    // The speed is exactly the cap after a single step, so it is set outright and not built up by
    // acceleration. The jump also counts as over from then on.
    EXPECT_FLOAT_EQ(c->velocity.y, PlayerChara::MAX_FALL_VELOCITY);
    EXPECT_FALSE(c->is_jumping());
}

TEST_F(MechanismTest, AHazardBodyKillsOnceAndTintsOnlyTheVictim) {
    add_tiles(MECHANISMS_ROOM);
    PlayerChara* left = standing(100.0f);
    PlayerChara* right = add_chara({300.0f, standing_y(10)}, 1);
    settle();
    auto* hazard = with_box_shape(tree.root()->add<StaticBody2D>("bar"), {8.0f, 8.0f});
    // The layer is what marks this otherwise plain static body as a hazard. At x = 130 and 8 px
    // wide, it stands in the path of the character walking right from 100.
    hazard->collision_layer = player_layers::HAZARDS;
    hazard->position = {130.0f, 150.0f};
    press("right_l");
    int guard = 0;
    while (!left->is_dead() && guard++ < 30) frames();
    release("right_l");
    EXPECT_TRUE(left->is_dead());
    EXPECT_TRUE(right->is_dead());
    EXPECT_TRUE(tree.is_paused());
    EXPECT_EQ(left->animation->self_modulate, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    // The right character dies along with the left but was not the one hit, so its tint must still
    // be the default colour.
    EXPECT_EQ(right->animation->self_modulate, Color{});
}

// The same force_die() call is made with the flag on and then off. The second one kills, which
// shows that the flag alone held back the first.
TEST_F(MechanismTest, AnImmortalOrWonCharacterDoesNotDie) {
    add_tiles(MECHANISMS_ROOM);
    PlayerChara* c = standing();
    c->set_immortal(true);
    c->force_die();
    EXPECT_FALSE(c->is_dead());
    EXPECT_FALSE(tree.is_paused());
    c->set_immortal(false);
    c->force_die();
    EXPECT_TRUE(c->is_dead());
}

// The request is made in mid-air and must wait for the landing. "right_l" is held the whole time,
// so the idle state at the end shows that being disabled overrides the input.
TEST_F(MechanismTest, DisabledOnceItStandsForTheEnding) {
    add_tiles(MECHANISMS_ROOM);
    PlayerChara* c = add_chara({200.0f, 60.0f});
    frames(2);
    c->set_disable_movement_on_grounded(true);
    press("right_l");
    for (int i = 0; i < 60 && !c->chara_disabled; ++i) frames();
    release("right_l");
    EXPECT_TRUE(c->chara_disabled);
    EXPECT_TRUE(c->is_on_floor());
    EXPECT_EQ(c->get_animation_playing(), 0);
    EXPECT_EQ(c->animation->animation(), "idle_l");
}

// The character hangs at y = 60 with no floor under it, so an unchanged position after ten frames
// rules out falling as well as walking. The held action must not count as the first input either.
TEST_F(MechanismTest, ADisabledCharacterDoesNothingAtAll) {
    add_tiles(MECHANISMS_ROOM);
    PlayerChara* c = add_chara({200.0f, 60.0f});
    c->chara_disabled = true;
    press("right_l");
    frames(10);
    release("right_l");
    EXPECT_EQ(c->global_position(), (Vec2{200.0f, 60.0f}));
    EXPECT_FALSE(c->is_first_input_emited());
}

}  // namespace
}  // namespace sb::game::testing
