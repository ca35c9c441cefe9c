// Shared set-up of the level tests: the fixture data folder, a clean Global and scene registry.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/resource/resource_cache.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"

namespace sb::game::testing {

inline std::filesystem::path fixture_data_dir() {
    return std::filesystem::path(SB_FIXTURES_DIR) / "levels";
}
inline std::filesystem::path fixture_map(const std::string& name) {
    return fixture_data_dir() / "scenes" / "levels" / (name + ".tmx");
}

class LevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::get().set_data_dir(fixture_data_dir());
        Global::get().player_charas = {};
        Global::get().extra_time = 0;
        reset_scene_registry();
    }
    void TearDown() override {
        Global::get().player_charas = {};
        Global::get().extra_time = 0;
        Global::get().set_data_dir(ResourceCache::find_data_dir({}));
        reset_scene_registry();
    }

    // Places `level` under a container the way the loader does: at the end of the frame.
    void enter_deferred(std::unique_ptr<Node> level) {
        auto shared = std::make_shared<std::unique_ptr<Node>>(std::move(level));
        Node* container = tree.root();
        tree.call_deferred([shared, container] { container->add_child(std::move(*shared)); });
        tree.iteration(SceneTree::PHYSICS_DELTA);
    }

    SceneTree tree;
};

}  // namespace sb::game::testing
