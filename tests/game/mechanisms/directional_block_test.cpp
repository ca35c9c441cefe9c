// Directional blocks: riding one to the wall, where it stops 8 px short; a rider half on the
// ground; stepping off; the crush in the last 14 px; the level's edge when no wall is in reach.
#include "game/mechanisms/directional_block.hpp"
#include "game/player/damage_area.hpp"
#include "tests/game/mechanisms/mechanisms_3_support.hpp"

namespace sb::game::testing {
namespace {

using BlockNode = sb::game::DirectionalBlock;

class DirectionalBlock : public MechanismLevelWorld {
  protected:
    BlockNode* block() const { return find<BlockNode>(); }
    float block_x() const { return block()->animatable_body->global_position().x; }
    // Puts the left heir on the block's top, `off` px from its centre toward the heir's start.
    void stand_left_heir(float off) {
        PlayerChara* left = chara(0);
        const float toward_start = block()->is_mirrored() ? 1.0f : -1.0f;
        left->set_global_position({block_x() + toward_start * off, left->global_position().y});
        left->sync_transform();
    }
};

TEST_F(DirectionalBlock, RiddenToTheWallItStopsWithItsOrigin8PxShortOfTheHit) {
    for (Deal3 d : {Deal3::Plain, Deal3::Mirror}) {
        SCOPED_TRACE(deal3_name(d));
        play("directional_ride", d);
        ASSERT_TRUE(block());
        stand_left_heir(0.0f);
        frames(2);
        ASSERT_TRUE(block()->is_moving());
        frames(60);
        EXPECT_FALSE(block()->is_moving());
        // The pit's far wall is at picture x 256 (192 when mirrored).
        const float wall = d == Deal3::Mirror ? 192.0f : 256.0f;
        EXPECT_FLOAT_EQ(std::fabs(block_x() - wall), BlockNode::STOP_SHORT);
        block()->raycast->force_raycast_update();
        ASSERT_TRUE(block()->raycast->is_colliding());
        EXPECT_FLOAT_EQ(block()->raycast->get_collision_point().distance_to(
                            block()->animatable_body->global_position()),
                        BlockNode::STOP_SHORT);
        EXPECT_FALSE(chara(0)->is_dead());
    }
}

TEST_F(DirectionalBlock, ARiderHalfOnTheGroundMovesItOnlyWhenNearlyCentred) {
    struct Case {
        float off;  // px from the block's centre, over the ground beside it
        bool moves;
    };
    const Case cases[] = {{0.0f, true}, {2.0f, true}, {3.0f, true}, {4.0f, false}, {7.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.off);
        play("directional_ride");
        stand_left_heir(c.off);
        frames(6);
        EXPECT_EQ(block()->is_moving(), c.moves);
    }
}

TEST_F(DirectionalBlock, SteppingOffStopsItAtTheNextStepAndRidingOnGoesOnToTheSameWall) {
    play("directional_ride");
    stand_left_heir(0.0f);
    frames(15);
    ASSERT_TRUE(block()->is_moving());
    // The heir leaves the block (put back on the ground it came from).
    PlayerChara* left = chara(0);
    left->set_global_position({100.0f, left->global_position().y});
    left->sync_transform();
    frames(2);
    EXPECT_FALSE(block()->is_moving());
    const float stopped = block_x();
    frames(30);
    EXPECT_FLOAT_EQ(block_x(), stopped);
    stand_left_heir(0.0f);
    frames(60);
    EXPECT_FLOAT_EQ(block_x(), 256.0f - BlockNode::STOP_SHORT);
}

TEST_F(DirectionalBlock, ACharacterCaughtAgainstTheWallInTheLast14PxDies) {
    play("directional_ride");
    stand_left_heir(0.0f);
    frames(2);
    // Until the last 14 px the leading side is harmless.
    while (block()->is_moving() &&
           256.0f - BlockNode::STOP_SHORT - block_x() >= BlockNode::UNSAFE_DISTANCE + 2.0f) {
        EXPECT_FALSE(block()->is_kill_area_enabled());
        frames(1);
    }
    frames(2);
    ASSERT_TRUE(block()->is_moving());
    EXPECT_TRUE(block()->is_kill_area_enabled());
    // The right heir squeezed between the block's leading side and the wall.
    PlayerChara* right = chara(1);
    right->set_global_position(
        {block_x() + 8.0f + 5.0f, block()->animatable_body->global_position().y - 1.0f});
    right->sync_transform();
    // Side by side the two would meet first; their win areas stay off so the crush is seen.
    for (int i = 0; i < 3; ++i) {
        chara(0)->toggle_disable_area(true);
        right->toggle_disable_area(true);
        frames(1);
    }
    EXPECT_TRUE(right->is_dead());
}

TEST_F(DirectionalBlock, WithNoWallInReachItStopsAtTheLevelsEdge) {
    struct Case {
        BlockNode::Direction direction;
        Vec2 end;
    };
    const Case cases[] = {{BlockNode::Direction::Up, {100, 8}},
                          {BlockNode::Direction::Down, {100, 248}},
                          {BlockNode::Direction::Left, {8, 100}},
                          {BlockNode::Direction::Right, {440, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(BlockNode::direction_name(c.direction));
        SceneTree bare;
        auto* level = bare.root()->add<Node2D>("level");
        auto owned = build_directional_block_scene();
        owned->direction = c.direction;
        owned->position = {100, 100};
        BlockNode* b = level->add_child_typed(std::move(owned));
        bare.flush();
        EXPECT_EQ(b->compute_target(), c.end);
    }
}

TEST_F(DirectionalBlock, OnlySidewaysBlocksStepBackForAStuckCharacter) {
    struct Case {
        BlockNode::Direction direction;
        float step;
    };
    const Case cases[] = {{BlockNode::Direction::Right, -1.0f},
                          {BlockNode::Direction::Left, -1.0f},
                          {BlockNode::Direction::Up, 0.0f},
                          {BlockNode::Direction::Down, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(BlockNode::direction_name(c.direction));
        SceneTree bare;
        auto owned = build_directional_block_scene();
        owned->direction = c.direction;
        BlockNode* b = bare.root()->add_child_typed(std::move(owned));
        bare.flush();
        b->move_back(true);
        for (int i = 0; i < 10; ++i) bare.iteration(SceneTree::PHYSICS_DELTA);
        EXPECT_FLOAT_EQ(b->animatable_body->position.x, c.step);
    }
}

TEST_F(DirectionalBlock, FixtureReplayWinsFourWays) {
    for (Deal3 d : {Deal3::Plain, Deal3::Mirror, Deal3::Swap, Deal3::Both}) {
        SCOPED_TRACE(deal3_name(d));
        EXPECT_GT(play_mechanism_3_replay("directional_ride", d), 0u);
    }
}

}  // namespace
}  // namespace sb::game::testing
