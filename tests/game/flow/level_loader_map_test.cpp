// The loader with levels read from real map files and with the phone build's touch controls.
#include <array>
#include <filesystem>

#include "game/input/general_input_controller.hpp"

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

class RecordingScaler : public sb::Node, public ScreenScalerCalls {
  public:
    explicit RecordingScaler(const LevelLoader* const* loader) : loader_(loader) {}
    std::vector<std::string> calls;
    void adapt_level_screen_for_mobile() override { calls.push_back("adapt"); }
    void restore_normal_screen_for_mobile() override {
        calls.push_back((*loader_)->force_desktop_screen ? "restore forced" : "restore");
    }

  private:
    const LevelLoader* const* loader_;
};

// The phone's device rule: touch shows the four controls while a level is played and frames the
// picture for thumbs; any other device, a pause, or a counter screen hides them.
TEST_F(LoaderWorld, PhoneDeviceRuleShowsTheTouchControlsOnlyForTouchWhilePlaying) {
    Global::reinit(BuildFlags{true, false});
    // A phone loader: it listens to the input tracker, which starts before it.
    auto* tracker = tree.root()->add<GeneralInputController>();
    ASSERT_EQ(tracker->last_action_device, GeneralInputController::DEVICE_TOUCH);
    loader->queue_free();
    frames(1);
    loader = tree.root()->add<LevelLoader>();
    loader->level_container = container;
    loader->save_load = save_load;
    loader->menu_loader = menu;
    loader->music_controller = music;
    auto* scaler = tree.root()->add<RecordingScaler>(&loader);
    loader->subviewport_container = scaler;
    std::array<TouchStick*, 4> controls{};
    for (size_t i = 0; i < controls.size(); ++i) {
        controls[i] = tree.root()->add<TouchStick>();
        loader->touch_controllers[i] = controls[i];
    }
    auto shown = [&controls] {
        std::string out;
        for (TouchStick* c : controls) out += c->enabled ? '1' : '0';
        return out;
    };
    auto switch_to = [&](int device) {
        tracker->last_action_device = device;
        tracker->device_changed.emit(device);
    };

    start_level(5);
    EXPECT_EQ(shown(), "1111");
    EXPECT_EQ(scaler->calls.back(), "adapt");
    switch_to(GeneralInputController::DEVICE_CONTROLLER);
    EXPECT_EQ(shown(), "0000");
    EXPECT_EQ(scaler->calls.back(), "restore");
    switch_to(GeneralInputController::DEVICE_TOUCH);
    EXPECT_EQ(shown(), "1111");
    EXPECT_EQ(scaler->calls.back(), "adapt");

    // Not playing (the pause menu): hidden, and a device change is not acted on.
    loader->set_playing(false);
    EXPECT_EQ(shown(), "0000");
    scaler->calls.clear();
    switch_to(GeneralInputController::DEVICE_CONTROLLER);
    switch_to(GeneralInputController::DEVICE_TOUCH);
    EXPECT_EQ(shown(), "0000");
    EXPECT_TRUE(scaler->calls.empty());
    loader->set_playing(true);
    EXPECT_EQ(shown(), "1111");

    // A win's counter screen hides them and shows the desktop picture (forced); touching the
    // screen meanwhile changes nothing; the next level brings them back.
    scaler->calls.clear();
    loader->next_level(false);
    EXPECT_EQ(shown(), "0000");
    EXPECT_EQ(scaler->calls, std::vector<std::string>{"restore forced"});
    EXPECT_FALSE(loader->force_desktop_screen);
    frames(1);
    switch_to(GeneralInputController::DEVICE_TOUCH);
    EXPECT_EQ(shown(), "0000");
    frames(120);
    EXPECT_EQ(loader->level_loaded_index, 6);
    EXPECT_EQ(shown(), "1111");

    // Once the game has ended only the pause button stays.
    Global::get().game_ended = true;
    loader->set_playing(true);
    EXPECT_EQ(shown(), "0001");
}

}  // namespace
}  // namespace sb::game::testing
