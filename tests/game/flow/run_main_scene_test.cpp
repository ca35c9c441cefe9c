// The main scene as the app builds it, and the headless start at a level.
#include "engine/input/input_map.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/display.hpp"
#include "game/flow/main_scene.hpp"
#include "game/player/player_chara.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/presentation/trailer_camera.hpp"
#include "game/state/actions.hpp"
#include "game/state/command_line.hpp"
#include "game/state/steam_manager.hpp"
#include "tests/game/flow/level_loader_test_support.hpp"
#include "tests/game/save_config_support.hpp"

namespace sb::game::testing {
namespace {

// Global and the scene registry are reached without the fixture, so SetUp resets both, or one
// test's state would carry into the next. Saves go to a temporary folder that belongs to the
// single test.
class MainSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Global::reinit(BuildFlags{false, false});
        reset_scene_registry();
        // Just levels 3 and 4 get a builder. The round below moves between these two, and the
        // failing starts depend on 100 and 102 having none.
        for (int level : {3, 4})
            register_scene(level_scene_path(level), [] { return stand_in_level(); });
        config = scratch_save_config(folder.path());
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

    // No level scenes beyond the two stand-ins: a whole win-reset-previous round works.
    CommandLine options;
    options.level = 3;
    ASSERT_TRUE(start_from_command_line(*main, options));
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(main->level_container->child_count(), 1u);
    EXPECT_TRUE(loader->is_levels_mode());
    loader->reset_level(false);
    // The index is read 150 ticks after this call, which leaves room for the change of level to
    // play out. previous_level further down gets a single tick.
    loader->next_level(false);
    for (int i = 0; i < 150; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(loader->level_loaded_index, 4);
    loader->previous_level();
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(loader->level_loaded_index, 3);

    // A controller that arrives later is handed to the loader.
    auto* music = main->add<RecordingMusic>();
    // connect_controllers runs a second time to pass the new handle on. The round above worked
    // without music, and because it ended back on level 3 the recorded call reads "change 3".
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

TEST_F(MainSceneTest, IdlePointerHidesOnlyWhileItLiesOverTheFocusedWindow) {
    build_main_scene(tree, config);
    sb::Display& display = tree.service<sb::Display>();
    display.set_pointer_over_focused_window(false);  // over another program's window
    // These 120 idle ticks leave the pointer visible, yet one tick after it comes over the window
    // it is hidden. Idle time therefore adds up outside the window too, and just the hiding waits.
    for (int i = 0; i < 120; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_TRUE(display.is_pointer_visible());
    display.set_pointer_over_focused_window(true);
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_FALSE(display.is_pointer_visible());
}

TEST_F(MainSceneTest, TrailerCameraInMainSceneTakesTheViewOnItsKeyAndGivesItBack) {
    MainScene* main = build_main_scene(tree, config);
    auto* trailer = dynamic_cast<TrailerCamera*>(main->trailer_camera.get());
    auto* scaler = dynamic_cast<SubViewportContainer*>(main->subviewport_container.get());
    ASSERT_TRUE(trailer && scaler);
    sb::Camera2D* view = scaler->camera.get();
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    // Until its key is pressed the picture is the normal one.
    EXPECT_TRUE(view->is_current());
    EXPECT_FALSE(trailer->is_current());

    // The character is disabled so that it stays at (300, 40), a fixed target for the camera
    // positions compared below.
    auto* chara = main->add<PlayerChara>();
    chara->chara_disabled = true;
    chara->set_process_mode(Node::ProcessMode::Disabled);
    chara->position = {300, 40};
    Global::get().player_charas[1] = chara;
    // The action is held for one whole tick so that the camera can see it, then released so that
    // the next call counts as a new press.
    auto press_trailer = [this] {
        InputMap::of(tree).action_press(action::TRAILER);
        tree.iteration(sb::SceneTree::PHYSICS_DELTA);
        InputMap::of(tree).action_release(action::TRAILER);
    };
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    press_trailer();  // from the right character towards the normal framing
    EXPECT_TRUE(trailer->is_current());
    EXPECT_EQ(trailer->zoom, view->zoom);
    // Seventy ticks cover the whole move. At its end both cameras stand at the same place, so
    // handing the view back makes no jump in the picture.
    for (int i = 0; i < 70; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(trailer->global_position(), view->global_position());
    EXPECT_TRUE(view->is_current());  // held at the origin: the view camera has it again

    press_trailer();  // follows the right character
    EXPECT_TRUE(trailer->is_current());
    EXPECT_TRUE(trailer->is_following());
    EXPECT_EQ(trailer->global_position(), chara->global_position());
    // Global outlives this test's tree, so its handle to the character is cleared before the
    // character goes.
    Global::get().player_charas[1].reset();
}

}  // namespace
}  // namespace sb::game::testing
