// The main scene as the app builds it, and the headless start at a level.
#include "game/flow/main_scene.hpp"
#include "game/state/command_line.hpp"
#include "game/state/steam_manager.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"

namespace sb::game::testing {
namespace {

class MainSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        for (int level : {3, 4})
            register_scene(level_scene_path(level), [] { return stand_in_level(); });
        config.executable_dir = folder.path();
        config.user_data_dir = folder.path() / "user";
        config.system_locale = [] { return std::string("en"); };
    }
    void TearDown() override { reset_scene_registry(); }
    TempFolder folder;
    SaveLoadConfig config;
    sb::SceneTree tree;
};

TEST_F(MainSceneTest, ControllersAreWiredAndLaterOnesAreOptional) {
    MainScene* main = build_main_scene(tree, config);
    LevelLoader* loader = main->level_loader.get();
    ASSERT_TRUE(loader && main->save_load && main->steam_manager && main->level_container);
    EXPECT_EQ(loader->save_load.get(), main->save_load.get());
    EXPECT_EQ(loader->level_container.get(), main->level_container.get());
    EXPECT_EQ(tree.get_first_node_in_group("level_loader"), loader);

    // No music, menus, CRT, scaler or touch controls yet: a whole win-reset-previous round works.
    CommandLine options;
    options.level = 3;
    ASSERT_TRUE(start_from_command_line(*main, options));
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(main->level_container->child_count(), 1u);
    EXPECT_TRUE(loader->is_levels_mode());
    loader->reset_level(false);
    loader->next_level(false);
    for (int i = 0; i < 150; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(loader->level_loaded_index, 4);
    loader->previous_level();
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(loader->level_loaded_index, 3);

    // A controller that arrives later is handed to the loader.
    auto* music = main->add<RecordingMusic>();
    main->music_controller = music;
    main->connect_controllers();
    loader->call_play_music();
    EXPECT_EQ(music->calls.back(), "change 3");
}

TEST_F(MainSceneTest, StartingAtALevelThatCannotLoadFails) {
    MainScene* main = build_main_scene(tree, config);
    CommandLine options;
    options.level = 100;  // no map and no builder here
    sb::log::Capture capture;
    EXPECT_FALSE(start_from_command_line(*main, options));
    options.level = 102;
    EXPECT_FALSE(start_from_command_line(*main, options));
    options.level = -1;  // no level asked: nothing to start, nothing wrong
    EXPECT_TRUE(start_from_command_line(*main, options));
}

}  // namespace
}  // namespace sb::game::testing
