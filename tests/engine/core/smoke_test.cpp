/*
 * Runs one frame of 1/60 s and expects one physics step.
 */
#include <gtest/gtest.h>
#include "engine/core/scene_tree.hpp"
TEST(SceneTreeSmoke, RunsAFrame) {
    sb::SceneTree tree;
    tree.iteration(1.0 / 60.0);
    EXPECT_EQ(tree.physics_frames(), 1u);
}
