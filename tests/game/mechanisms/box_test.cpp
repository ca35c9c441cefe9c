// Boxes through whole fixed steps: falling, the landing thud, pushing, riding, sliding sound.
#include "game/mechanisms/box.hpp"

#include <cmath>

#include "tests/game/mechanisms/mechanism_test_support.hpp"

namespace sb::game::testing {
namespace {

class BoxTest : public MechanismWorld {
  protected:
    Box* box_at(Vec2 at) { return place(build_box_scene(false), at); }
    // Where a box resting on the top of row `row` has its centre.
    static float resting_y(int row) { return row * TILE - 8.0f - 0.08f; }
};

}  // namespace

// Suites are named after the class, so a reader finds them.
class Box : public BoxTest {};

TEST_F(Box, PushedOffALedgeFallsAt3840AndThudsOnceItLands) {
    // A ledge three tiles up on the left; the floor below.
    std::vector<std::string> rows = mechanism_room();
    rows[7] = "##########                     #";
    add_tiles(rows);
    sb::game::Box* box = box_at({9 * TILE - 9.0f, resting_y(7)});
    add_chara({5 * TILE, standing_y(7)});
    settle();
    ASSERT_TRUE(box->is_on_floor());
    press("right_l");
    std::vector<float> fall_speeds;
    for (int i = 0; i < 90 && fall_speeds.size() < 6; ++i) {
        frames(1);
        if (!box->is_on_floor() && box->velocity.y > 0.0f) fall_speeds.push_back(box->velocity.y);
    }
    release("right_l");
    ASSERT_GE(fall_speeds.size(), 4u);
    for (size_t i = 1; i < fall_speeds.size(); ++i)
        EXPECT_NEAR(fall_speeds[i] - fall_speeds[i - 1], sb::game::Box::FALL_GRAVITY / 60.0f, 1e-3);
    EXPECT_EQ(box->audio_hit->plays(), 0) << "no thud in the air";
    frames(30);
    EXPECT_TRUE(box->is_on_floor());
    EXPECT_NEAR(box->global_position().y, resting_y(10), 0.1f);
    EXPECT_EQ(box->audio_hit->plays(), 1);
}

struct DropCase {
    const char* name;
    float drop;  // px from where it hangs to where it rests
    int thuds;
};

TEST_F(Box, ThudsOnlyForDropsOfMoreThanTenPixels) {
    // clang-format off
    const DropCase cases[] = {
        {"a 4 px step",           4.0f,  0},
        {"9.5 px",                9.5f,  0},
        {"just over 10 px",       10.5f, 1},
        {"three tiles",           48.0f, 1},
    };
    // clang-format on
    add_tiles(mechanism_room());
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        sb::game::Box* box = box_at({100.0f, resting_y(10) - c.drop});
        frames(40);
        EXPECT_NEAR(box->global_position().y, resting_y(10), 0.1f);
        EXPECT_EQ(box->audio_hit->plays(), c.thuds);
        box->queue_free();
        frames(1);
    }
}

TEST_F(Box, MovesAtTheSpeedOfItsPushesAndStopsSlidingThreeStepsAfter) {
    add_tiles(mechanism_room());
    sb::game::Box* box = box_at({240.0f, resting_y(10)});
    add_chara({200.0f, standing_y(10)});
    settle();
    const float x0 = box->global_position().x;
    press("right_l");
    frames(30);
    release("right_l");
    const float moved = box->global_position().x - x0;
    // About 74.3 px/s once the character touches it, a faster first step included.
    EXPECT_GT(moved, 10.0f);
    EXPECT_LT(moved, 30.0f * PlayerChara::MOVE_SPEED / 60.0f / sb::game::Box::PUSH_DIVISOR + 2.0f);
    EXPECT_TRUE(box->audio->sounding());
    frames(4);
    EXPECT_FALSE(box->audio->sounding()) << "the sliding stops three steps after the last push";
    const float rest = box->global_position().x;
    frames(10);
    EXPECT_FLOAT_EQ(box->global_position().x, rest) << "a box never drifts on its own";
}

TEST_F(Box, CarriesTheCharacterStandingOnIt) {
    add_tiles(mechanism_room());
    sb::game::Box* box = box_at({240.0f, resting_y(10)});
    // The right character stands on the box, the left one pushes it.
    PlayerChara* pusher = add_chara({200.0f, standing_y(10)}, -1);
    PlayerChara* rider = add_chara({240.0f, standing_y(10) - 16.0f}, 1);
    // So close, the two would meet and win.
    for (PlayerChara* c : {pusher, rider}) c->area->set_monitoring(false);
    settle();
    ASSERT_EQ(rider->get_floor_collider(), box);
    const float offset = rider->global_position().x - box->global_position().x;
    press("right_l");
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_NEAR(rider->global_position().x - box->global_position().x, offset, 0.01f) << i;
    }
    release("right_l");
    EXPECT_GT(box->global_position().x, 250.0f);
}

}  // namespace sb::game::testing
