// The input tracker with the real save store: the bindings go to the settings file and come back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>

#include "engine/core/scene_tree.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/persistence/save_load.hpp"
#include "tests/game/persistence/save_test_support.hpp"

namespace sb::game {
namespace {

using GIC = GeneralInputController;
using testing::FlagsScope;
using testing::StoreFolders;
namespace fs = std::filesystem;

// One start of the game: the store, then the tracker, as the main scene orders them.
struct Start {
    SceneTree tree;
    SaveLoad* store = nullptr;
    GIC* gic = nullptr;

    explicit Start(StoreFolders& folders) {
        store = tree.root()->add_child_typed(std::make_unique<SaveLoad>(folders.config()));
        auto node = std::make_unique<GIC>();
        node->save_load = settings_access_of(*store);
        gic = tree.root()->add_child_typed(std::move(node));
        tree.iteration(SceneTree::PHYSICS_DELTA);
    }
};

Value read_settings_file(const fs::path& path) {
    std::ifstream in(path);
    return Value::parse(in, nullptr, false);
}

TEST(GeneralInputControllerStore, BindingsReachTheSettingsFileAndComeBackAtTheNextStart) {
    FlagsScope flags;
    StoreFolders folders;
    {
        Start first(folders);
        Value file = read_settings_file(folders.settings());
        ASSERT_FALSE(file.is_discarded());
        EXPECT_EQ(file["data"]["controls"], GIC::default_controls());
        EXPECT_FALSE(file["data"].contains("controls_bools"));
    }
    {
        // The controls menu remaps the right character's jump and marks the keyboard page.
        SceneTree tree;
        auto* store = tree.root()->add_child_typed(std::make_unique<SaveLoad>(folders.config()));
        tree.iteration(SceneTree::PHYSICS_DELTA);
        Value controls = store->get_loaded_settings()["controls"];
        controls["up_r"] = Value::array({InputEvent::physical_key(SDL_SCANCODE_RCTRL).to_json()});
        store->save_settings("controls", controls);
        store->save_settings("controls_bools", {{"keyboard_controls_overwitten", true},
                                                {"controller_controls_overwitten", false}});
    }
    Start next(folders);
    InputMap& map = InputMap::of(next.tree);
    map.parse_input_event(InputEvent::key(0, SDL_SCANCODE_RCTRL, true));
    EXPECT_TRUE(map.is_action_pressed("up_r"));
    map.parse_input_event(InputEvent::key(0, SDL_SCANCODE_UP, true));
    map.parse_input_event(InputEvent::key(0, SDL_SCANCODE_RCTRL, false));
    EXPECT_FALSE(map.is_action_pressed("up_r"));  // the old key is no longer bound
    EXPECT_EQ(next.gic->get_bindings_to_store()["up_r"].size(), 1u);
}

}  // namespace
}  // namespace sb::game
