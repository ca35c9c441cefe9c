// The shipped levels: each of the first sixteen loads and enters play without a console line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {
namespace {

namespace fs = std::filesystem;

// Loads each level into a scene tree of its own, steps it three physics frames and requires both
// heirs to be registered and the captured log to be empty. The data directory and the heir
// pointers are global state, so the test sets and resets them around the levels.
const fs::path AUTHORED_SOURCE = STAFFBOUND_SOURCE_DIR;
constexpr int AUTHORED_LEVELS = 23;  // the tutorial and levels 1 to 22

TEST(AuthoredLevels, EachLoadsAndEntersPlayWithoutAConsoleLine) {
    Global& global = Global::get();
    global.set_data_dir(AUTHORED_SOURCE);
    for (int i = 0; i < AUTHORED_LEVELS; ++i) {
        const std::string path = level_scene_path(i);
        SCOPED_TRACE(path);
        ASSERT_TRUE(fs::exists(AUTHORED_SOURCE / level_map_path(path)));
        // Declared outside the tree's block, so messages logged while the level is torn down are
        // caught as well.
        sb::log::Capture capture;
        {
            SceneTree tree;
            auto level = instantiate_scene(path);
            ASSERT_TRUE(level);
            tree.root()->add_child(std::move(level));
            for (int f = 0; f < 3; ++f) tree.iteration(SceneTree::PHYSICS_DELTA);
            EXPECT_TRUE(global.player_charas[0] && global.player_charas[1]);
        }
        // Cleared so that heirs of this level cannot satisfy the check for the next.
        global.player_charas = {};
        EXPECT_EQ(capture.text(), "");
    }
    global.set_data_dir(ResourceCache::find_data_dir({}));
}

}  // namespace
}  // namespace sb::game
