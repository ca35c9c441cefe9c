// Meeting the other character: the pull together, the staffs, the handshake and the area that a
// swapper disables.
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "tests/game/player/player_level_support.hpp"
#include "tests/game/player/player_test_support.hpp"

namespace sb::game::testing {
namespace {

// Builds pairs of player characters in a bare walled room and checks what happens as the gap
// between their staff anchors shrinks or grows. The pull cases call the characters' methods
// directly on an unstepped pair, while the others place or drive characters and let whole frames
// run before looking at win flags, staff rotation or dust. Most distances are chosen around three
// limits: 22 px to win, 25 px from which a wall counts, and 40 px for a swing. In the room, row 10
// is the floor, hence the standing_y(10) in most placements.
const std::vector<std::string> MEETING_ROOM = {
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "#                              #", "#                              #",
    "################################",
};

class Meeting : public PlayerWorld {
  protected:
    // Two characters side by side, `apart` px between their staff anchors, not yet stepped.
    std::pair<PlayerChara*, PlayerChara*> pair_apart(float apart) {
        // Anchors sit at +1 and -1 px from the origins.
        PlayerChara* l = add_chara({200.0f, 100.0f}, -1);
        // The extra 2 px make up for the anchor offsets: with apart = 30 the origins are at 200
        // and 232, the anchors at 201 and 231.
        PlayerChara* r = add_chara({200.0f + apart + 2.0f, 100.0f}, 1);
        // No frame runs on this pair, so the two are linked by hand.
        l->other_chara = r;
        r->other_chara = l;
        return {l, r};
    }
    float anchor_distance(PlayerChara* a, PlayerChara* b) {
        return a->staff_anchor().distance_to(a->other_staff_anchor(*b));
    }
};

struct PullCase {
    const char* what;
    float apart;
    // Half of what exceeds 22 px, never negative: (30 - 22) / 2 = 4, and 0 for 20 or 22.
    float each_moves;
};

class Pull : public Meeting, public ::testing::WithParamInterface<PullCase> {};

TEST_P(Pull, EachCoversHalfTheExcessOver22) {
    auto [l, r] = pair_apart(GetParam().apart);
    const Vec2 l0 = l->global_position(), r0 = r->global_position();
    float d = anchor_distance(l, r);
    // The left one's result is the argument of the right one's call, so the left pulls first and
    // the right works on from its outcome.
    r->ensure_charas_visually_touch(l->ensure_charas_visually_touch(0.0f));
    EXPECT_NEAR(l->global_position().x - l0.x, GetParam().each_moves, 1e-3f);
    EXPECT_NEAR(r0.x - r->global_position().x, GetParam().each_moves, 1e-3f);
    // A pair already nearer than the win distance keeps its gap: 30 becomes 22, but 20 stays 20.
    EXPECT_NEAR(anchor_distance(l, r), std::min(d, PlayerChara::WIN_DISTANCE), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, Pull,
                         ::testing::Values(PullCase{"thirty_apart", 30.0f, 4.0f},
                                           PullCase{"already_close", 20.0f, 0.0f},
                                           PullCase{"exactly_22", 22.0f, 0.0f}),
                         [](const ::testing::TestParamInfo<PullCase>& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // and they must be unique within the table.
                             return std::string(info.param.what);
                         });

TEST_F(Meeting, AnOverlapBegunWhileTheAreaIsDisabledNeverWinsUntilTheyPart) {
    add_tiles(MEETING_ROOM);
    PlayerChara* l = add_chara({100.0f, standing_y(10)}, -1);
    PlayerChara* r = add_chara({300.0f, standing_y(10)}, 1);
    frames(3);
    // A swapper exchanges them into each other's arms.
    l->toggle_disable_area(true);
    // The test never switches the areas back on itself, so the win at the end also depends on them
    // working again without such a call.
    r->toggle_disable_area(true);
    l->set_global_position({200.0f, l->global_position().y});
    // Origins 20 px apart put the anchors 18 px apart, and the 32 px wide areas overlap. Distance
    // alone would allow a win here, so only the disabled start of the overlap prevents it.
    r->set_global_position({220.0f, r->global_position().y});
    l->sync_transform();
    r->sync_transform();
    frames(10);
    EXPECT_FALSE(l->win || r->win);
    // Parting and meeting again wins.
    r->set_global_position({300.0f, r->global_position().y});
    r->sync_transform();
    frames(2);
    // 100 px apart ended the old overlap; 22 px between origins starts a new one with the anchors
    // 20 px apart, inside the win distance.
    r->set_global_position({222.0f, r->global_position().y});
    r->sync_transform();
    frames(2);
    EXPECT_TRUE(l->win && r->win);
}

TEST_F(Meeting, StaffsSwingWithinFortyUnlessAWallStandsBetweenFromTwentyFiveOn) {
    add_tiles(MEETING_ROOM);
    // A thin wall between them, named like the level's tiles so that it keeps them from winning.
    auto* wall = tree.root()->add<StaticBody2D>("TileMap");
    wall->add<CollisionShape2D>()->set_rect({4.0f, 40.0f});
    // The wall covers x 214 to 218 and y 120 to 160, down to the floor. In the closer case the 12
    // px wide bodies end at 211 and begin at 221, so neither touches it.
    wall->position = {216.0f, 140.0f};
    struct Case {
        float left_x, right_x;
        bool swings;
    };
    // Anchors 30 apart: the staff ray finds the wall. 20 apart: it is not consulted.
    for (Case k : {Case{200.0f, 232.0f, false}, Case{205.0f, 227.0f, true}}) {
        PlayerChara* l = add_chara({k.left_x, standing_y(10)}, -1);
        PlayerChara* r = add_chara({k.right_x, standing_y(10)}, 1);
        frames(5);
        EXPECT_EQ(l->is_staff_rotated(), k.swings) << k.left_x;
        EXPECT_EQ(r->is_staff_rotated(), k.swings) << k.left_x;
        l->queue_free();
        r->queue_free();
        // Lets the queued removals take effect, so that the next pair does not meet this one.
        frames();
    }
}

TEST_F(Meeting, AStaffFollowsWhileCloseAndSwingsBackWhenApart) {
    // A copy, because the room is shared by the other tests.
    auto rows = MEETING_ROOM;
    for (int col = 10; col < 14; ++col)
        rows[8][static_cast<size_t>(col)] = '-';  // a one-way ledge two tiles up
    add_tiles(rows);
    PlayerChara* l = add_chara({180.0f, standing_y(8)}, -1);
    // The anchors are 8 px apart across and 32 px down, about 33 px in all: near enough to swing,
    // too far to win. The ledge lies between them and is expected not to block the staff.
    PlayerChara* r = add_chara({190.0f, standing_y(10)}, 1);
    frames(6);  // well past the 0.05 s swing
    ASSERT_FALSE(l->win);
    ASSERT_TRUE(r->is_staff_rotated());
    // The right character's staff angles are kept one full turn lower, so its rest pose is -360
    // degrees rather than 0.
    EXPECT_NEAR(rad_to_deg(r->animation_staff->rotation), r->staff_angle_to(*l) - 360.0f, 0.01f);
    EXPECT_EQ(r->get_animation_staff_playing(), 3);
    // It follows every frame.
    press("right_r");
    frames();
    release("right_r");
    EXPECT_NEAR(rad_to_deg(r->animation_staff->rotation), r->staff_angle_to(*l) - 360.0f, 0.01f);
    // Apart: back to rest within 0.05 s.
    press("right_r");
    // At 130 px/s twenty frames cover about 43 px, which takes the anchors well past 40 px.
    frames(20);
    release("right_r");
    EXPECT_FALSE(r->is_staff_rotated());
    frames(4);
    EXPECT_NEAR(rad_to_deg(r->animation_staff->rotation), -360.0f, 0.01f);
}

TEST_F(Meeting, AStaticStaffNeverSwingsButStillTakesTheFinalPose) {
    add_tiles(MEETING_ROOM);
    PlayerChara* l = add_chara({200.0f, standing_y(10)}, -1);
    PlayerChara* r = add_chara({260.0f, standing_y(10)}, 1);
    l->set_static_staff();
    frames(3);
    press("right_l");
    // Ends at the win, or after 30 frames so that a missed meeting fails below instead of looping
    // forever. The check inside also covers the winning frame itself.
    for (int i = 0; i < 30 && !l->win; ++i) {
        frames();
        EXPECT_FALSE(l->is_staff_rotated());
    }
    release("right_l");
    ASSERT_TRUE(l->win);
    // The final pose turns the sprite although is_staff_rotated() stayed false. The left
    // character's angle needs no 360 degree shift.
    EXPECT_NEAR(rad_to_deg(l->animation_staff->rotation), l->staff_angle_to(*r), 0.01f);
    EXPECT_EQ(l->animation_staff->animation(), "ascend");
}

TEST_F(Meeting, TheFirstLandingIsSilentAndTheNextIsNot) {
    add_tiles(MEETING_ROOM);
    PlayerChara* c = add_chara({200.0f, standing_y(10) - 20.0f});
    settle();
    ASSERT_TRUE(c->is_on_floor());
    EXPECT_FALSE(c->jump_particles[0]->is_emitting());
    press("up_l");
    frames();
    release("up_l");
    // Take-off dust stays where the jump began, under the character's parent.
    EXPECT_EQ(c->jump_particles[0]->parent(), c->parent());
    EXPECT_TRUE(c->jump_particles[0]->is_emitting());
    // A jump lasts about 0.57 s, some 34 frames, so 60 leave a margin.
    for (int i = 0; i < 60 && !c->is_grounded(); ++i) frames();
    ASSERT_TRUE(c->is_grounded());
    EXPECT_EQ(c->jump_particles[0]->parent(), c);
    // The first dust node has to come back under the character after landing, at a fixed place
    // among its children.
    EXPECT_EQ(c->jump_particles[0]->index_in_parent(), 1);
    EXPECT_EQ(c->jump_particles[1]->index_in_parent(), 2);
    EXPECT_TRUE(c->jump_particles[1]->is_emitting());
}

class HandshakeWorld : public CharaLevelWorld {};

TEST_F(HandshakeWorld, WhenTheRightHandlerRunsFirstTheLeftStillCallsNextLevelOnce) {
    play("chars_meet");
    PlayerChara* left = chara(0);
    PlayerChara* right = chara(1);
    frames(5);
    // Calling the handler by hand forces the order; one call must settle the win for both
    // characters.
    right->on_area_entered(left->area.get());
    EXPECT_TRUE(right->win && left->win);
    EXPECT_TRUE(left->disable_reset);
    // The left one's own handler, running second, changes nothing.
    left->on_area_entered(right->area.get());
    for (int i = 0; i < 300 && loader->level_loaded_index == 5; ++i) frames();
    EXPECT_EQ(loader->level_loaded_index, 6);
    // A second call to the next level would show up in these extra frames as an index beyond 6.
    frames(200);
    EXPECT_EQ(loader->level_loaded_index, 6);
}

}  // namespace
}  // namespace sb::game::testing
