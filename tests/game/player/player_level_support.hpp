// Characters in real levels: the main scene with its level loader in a temporary folder, and the
// fixture maps of tests/fixtures/player standing in for levels of the level list.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"
#include "game/state/steam_manager.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"
#include "tests/game/save_config_support.hpp"

namespace sb::game::testing {

// SB_FIXTURES_DIR has to be defined by the build as the path of the fixtures folder.
inline std::filesystem::path player_fixture_dir() {
    return std::filesystem::path(SB_FIXTURES_DIR) / "player";
}

// Fixture for tests that need the real loader. A test calls play(), then alternates press(),
// frames() and release(), and reads the result through chara(), level() and loader. `main` and
// `loader` are borrowed pointers, so nothing here deletes them.
class CharaLevelWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        // Global is rebuilt first, since the data folder is then set on the object it returns; the
        // main scene is built last, when the folder and the scene registry are ready.
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        Global::get().set_data_dir(player_fixture_dir());
        std::filesystem::create_directories(folder.path() / "user");
        main = build_main_scene(tree, scratch_save_config(folder.path()));
        loader = main->level_loader.get();
        auto& input = sb::InputMap::of(tree);
        for (const char* a : {"up_l", "right_l", "left_l", "up_r", "right_r", "left_r"})
            if (!input.has_action(a)) input.add_action(a);
    }
    // Runs before the tree member is destroyed. The global state outlives the test, so the
    // characters, data folder and scene registry are put back for whichever test runs next.
    void TearDown() override {
        Global::get().player_charas = {};
        Global::get().set_data_dir(ResourceCache::find_data_dir({}));
        reset_scene_registry();
    }

    // Plays the fixture map `map` as level `index` of levels mode; the levels after it are the
    // map "chars_meet".
    void play(const std::string& map, int index = 5) {
        // The scenes must be registered before load_level() asks for them. With the default index,
        // 5 becomes `map` and 6 and 7 become "chars_meet", so a win has a level to go on to. The
        // name is captured by value because a reload can call the factory after play() has
        // returned.
        register_scene(level_scene_path(index),
                       [map] { return instantiate_scene("scenes/levels/" + map); });
        for (int next = index + 1; next <= index + 2; ++next)
            register_scene(level_scene_path(next),
                           [] { return instantiate_scene("scenes/levels/chars_meet"); });
        loader->load_single_level_options(index, WHEN_WINNING_NEXT, MODIFIER_OFF, MODIFIER_OFF);
        loader->load_level();
        frames(2);
    }
    // Steps the whole tree by `n` fixed physics steps, so test timings are counted in frames and
    // do not depend on the machine's speed.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    // The action stays held over all following frames until release() is called with the same
    // name.
    void press(const std::string& action) { sb::InputMap::of(tree).action_press(action); }
    void release(const std::string& action) { sb::InputMap::of(tree).action_release(action); }
    // Index 0 is the left character and 1 the right. Look it up again after a reload, because the
    // new level brings new characters.
    PlayerChara* chara(int i) const {
        return Global::get().player_charas[static_cast<size_t>(i)].get();
    }
    sb::Node* level() const { return loader->current_level_instance.get(); }

    // Declared before the tree so that it is destroyed after it: the folder is still there while
    // the scene is torn down.
    TempFolder folder;
    sb::SceneTree tree;
    MainScene* main = nullptr;
    LevelLoader* loader = nullptr;
};

}  // namespace sb::game::testing
