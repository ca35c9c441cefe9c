// Body and staff animation states while running, jumping and falling.
#include "tests/game/player/player_test_support.hpp"

namespace sb::game::testing {
namespace {

// Rows 0 to 9 are open between side walls and row 10 is the solid floor, so standing_y(10) in the
// tests below refers to this last row.
const std::vector<std::string> ANIMATION_ROOM = {
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "################################",
};

// One row of the walking table: the side and action to play, then the state number, sheet name and
// playing direction expected from them. `forward` stands for a playing speed above zero, and the
// body and the staff are both held to it.
struct WalkCase {
    const char* what;
    int side;
    const char* action;
    int state;
    const char* animation;
    bool forward;
};

class Walking : public PlayerWorld, public ::testing::WithParamInterface<WalkCase> {};

// One walking sheet serves both ways; the right character's runs the other way round.
TEST_P(Walking, PlaysTheSidesWalkForwardOrBackward) {
    const WalkCase& p = GetParam();
    add_tiles(ANIMATION_ROOM);
    PlayerChara* c = add_chara({240.0f, standing_y(10)}, p.side);
    settle();
    EXPECT_EQ(c->get_animation_playing(), 0);
    press(p.action);
    // The state is read while the action is still held; two frames after the release it has to be
    // back at 0.
    frames(3);
    EXPECT_EQ(c->get_animation_playing(), p.state);
    EXPECT_EQ(c->animation->animation(), p.animation);
    EXPECT_EQ(c->animation->playing_speed() > 0.0, p.forward);
    EXPECT_EQ(c->animation_staff->animation(), "walking");
    EXPECT_EQ(c->animation_staff->playing_speed() > 0.0, p.forward);
    release(p.action);
    frames(2);
    EXPECT_EQ(c->get_animation_playing(), 0);
}

// The state follows the direction walked (1 right, 2 left) whatever the side, while the sheet
// follows the side. Playing forward therefore needs both: side -1 going right and side 1 going
// left run forward, the other two pairs backward.
INSTANTIATE_TEST_SUITE_P(
    Table, Walking,
    ::testing::Values(WalkCase{"left_goes_right", -1, "right_l", 1, "walking_l", true},
                      WalkCase{"left_goes_left", -1, "left_l", 2, "walking_l", false},
                      WalkCase{"right_goes_right", 1, "right_r", 1, "walking_r", false},
                      WalkCase{"right_goes_left", 1, "left_r", 2, "walking_r", true}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.what); });

// One frame of "up_l" is enough to start the jump, so the ascent is checked right after the
// release. The states run 3 up, 4 down and 0 once landed, and the body's sheet has to change along
// with them.
TEST_F(PlayerWorld, AJumpAscendsThenDescendsAndLandsIdle) {
    add_tiles(ANIMATION_ROOM);
    PlayerChara* c = add_chara({240.0f, standing_y(10)});
    settle();
    press("up_l");
    frames();
    release("up_l");
    EXPECT_EQ(c->get_animation_playing(), 3);
    EXPECT_EQ(c->animation->animation(), "ascend_l");
    frames(20);  // past the peak
    EXPECT_EQ(c->get_animation_playing(), 4);
    EXPECT_EQ(c->animation->animation(), "descend_l");
    EXPECT_TRUE(c->is_falling());
    frames(20);
    EXPECT_EQ(c->get_animation_playing(), 0);
    EXPECT_EQ(c->animation->animation(), "idle_l");
}

}  // namespace
}  // namespace sb::game::testing
