// The recording camera follows the right character; `trailer` glides it to the origin and back.
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/player/player_chara.hpp"
#include "game/presentation/trailer_camera.hpp"
#include "game/state/global.hpp"

namespace sb::game {
namespace {

class TrailerCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{false, false});
        InputMap::of(tree).add_action("trailer");
        camera = tree.root()->add<TrailerCamera>();
    }
    void TearDown() override { Global::reinit(BuildFlags{false, false}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    void press() {
        InputMap::of(tree).action_press("trailer");
        frames(1);
        InputMap::of(tree).action_release("trailer");
    }
    PlayerChara* add_right_chara(Vec2 at) {
        auto* chara = tree.root()->add<PlayerChara>();
        // Held where the test puts it: a live character would fall.
        chara->chara_disabled = true;
        chara->position = at;
        chara->set_process_mode(Node::ProcessMode::Disabled);  // stands where it is put
        Global::get().player_charas[1] = chara;
        return chara;
    }

    sb::SceneTree tree;
    TrailerCamera* camera = nullptr;
};

TEST_F(TrailerCameraTest, FollowsTheRightCharacterOnceItExists) {
    EXPECT_TRUE(camera->is_current());
    camera->position = {5, 5};
    frames(2);
    EXPECT_EQ(camera->position, (Vec2{5, 5}));  // nobody to follow yet
    PlayerChara* chara = add_right_chara({100, 50});
    frames(1);
    EXPECT_EQ(camera->position, chara->global_position());
    chara->position = {120, 40};
    frames(1);
    EXPECT_EQ(camera->position, chara->global_position());
}

TEST_F(TrailerCameraTest, ThePressesAlternateBetweenTheOriginAndFollowing) {
    PlayerChara* chara = add_right_chara({100, 50});
    frames(1);
    press();  // the glide starts from where the camera is
    EXPECT_FALSE(camera->is_following());
    frames(29);
    // Halfway through the second, an ease in-out is halfway along.
    EXPECT_NEAR(camera->position.x, 50.0f, 0.5f);
    EXPECT_NEAR(camera->position.y, 25.0f, 0.5f);
    frames(30);
    EXPECT_EQ(camera->position, (Vec2{0, 0}));
    chara->position = {200, 10};
    frames(10);
    EXPECT_EQ(camera->position, (Vec2{0, 0}));  // held at the origin

    press();
    EXPECT_TRUE(camera->is_following());
    EXPECT_EQ(camera->position, (Vec2{200, 10}));

    // A press during the glide completes it at once and follows again.
    press();
    frames(10);
    press();
    EXPECT_TRUE(camera->is_following());
    EXPECT_EQ(camera->position, (Vec2{200, 10}));
    frames(60);
    EXPECT_EQ(camera->position, (Vec2{200, 10}));  // the old glide does not come back
}

}  // namespace
}  // namespace sb::game
