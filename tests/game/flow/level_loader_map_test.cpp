// The loader with levels read from real map files and with the phone build's touch controls.
#include <filesystem>

#include "tests/game/flow/level_loader_test_support.hpp"

namespace sb::game::testing {
namespace {

TEST(LevelScenePaths, EveryLevelNameIsAMapPath) {
    for (int i = 0; i < LEVEL_COUNT; ++i)
        EXPECT_EQ(level_map_path(level_scene_path(i)),
                  "scenes/levels/" + level_names()[static_cast<size_t>(i)] + ".tmx");
}

class LoaderWithMaps : public LoaderWorld {
  protected:
    void SetUp() override {
        LoaderWorld::SetUp();
        Global::get().set_data_dir(std::filesystem::path(SB_FIXTURES_DIR) / "levels");
        register_scene(level_scene_path(7),
                       [] { return instantiate_scene("scenes/levels/small"); });
    }
};

TEST_F(LoaderWithMaps, ReloadReplacesTheCharactersInGlobal) {
    start_level(7);
    Global& global = Global::get();
    ASSERT_TRUE(global.player_charas[0] && global.player_charas[1]);
    PlayerChara* old_left = global.player_charas[0].get();
    sb::Node* old_level = loader->current_level_instance.get();
    ASSERT_TRUE(old_level->is_ancestor_of(old_left));

    old_left->emit_first_input();
    tap("reset");
    frames(1);
    ASSERT_TRUE(global.player_charas[0] && global.player_charas[1]);
    EXPECT_TRUE(loader->current_level_instance->is_ancestor_of(global.player_charas[0].get()));
    EXPECT_TRUE(loader->current_level_instance->is_ancestor_of(global.player_charas[1].get()));
    EXPECT_EQ(loader->run_stats().retry_count, 1);
    EXPECT_EQ(live_levels().size(), 1u);
}

class TouchStick : public sb::Node, public TouchControlCalls {
  public:
    bool touching = false;
    bool enabled = false;
    int resets = 0;
    void enable() override { enabled = true; }
    void disable() override { enabled = false; }
    void reset() override { ++resets; }
    bool is_touch_controller() const override { return true; }
    bool is_touching() const override { return touching; }
};

TEST_F(LoaderWorld, OnPhonesAReloadWaitsForTheFingerToLift) {
    Global::reinit(BuildFlags{true, false});
    auto* stick = tree.root()->add<TouchStick>();
    loader->touch_controllers[0] = stick;
    start_level(5);
    EXPECT_EQ(stick->resets, 1);
    int before = total_builds();
    stick->touching = true;
    loader->reset_level(false);
    frames(10);
    EXPECT_EQ(total_builds(), before);
    EXPECT_TRUE(loader->is_reset_queued());
    stick->touching = false;
    frames(1);
    EXPECT_EQ(total_builds(), before + 1);
    // Touch is the phone's device: the controls show while playing and hide otherwise.
    EXPECT_TRUE(stick->enabled);
    loader->set_playing(false);
    EXPECT_FALSE(stick->enabled);
}

}  // namespace
}  // namespace sb::game::testing
