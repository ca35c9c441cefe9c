// The tutorial's key caps on the real tutorial map, in the real main scene: what they show for
// the keyboard and for a controller, the controller pictures, touch, and where they stand when
// the level is mirrored or swapped.
#include <gtest/gtest.h>

#include "game/level/tutorial.hpp"
#include "tests/game/menus/controls_test_support.hpp"

namespace sb::game::testing {
namespace {

// Drives the tutorial through the menus, level loader and input system of the main scene it runs
// in, then reads back what the key caps display. Each test starts from load or builds a second
// scene, then changes bindings or sends input, and compares cap names, visibility or positions. A
// hand's set shows either its caps or a controller picture, and the last device used decides
// which. The helpers read the loader's current level, so they need a loaded tutorial.
class Tutorial : public ControlsWorld {
  protected:
    // Looked up on each call, because every load puts a new instance in the loader. Null when the
    // current level is not a tutorial; load asserts on that before the other helpers dereference
    // it.
    sb::game::Tutorial* tutorial() const {
        return dynamic_cast<sb::game::Tutorial*>(loader->current_level_instance.get());
    }
    // Reads only the first cap found for the action. An action without caps yields a text that
    // matches no expected name, so the comparison fails readably.
    std::string shown(const char* action) const {
        auto caps = tutorial()->caps_of(action);
        return caps.empty() ? std::string("(no cap)") : caps.front()->shown();
    }
    // True only when the picture is visible and the caps node of the same set exists but is
    // hidden. Showing both at once, or neither, counts as false. The set runs from 0 to 2.
    bool picture_shown(int set) const {
        TutorialController* p = tutorial()->controller_lrm[static_cast<size_t>(set)].get();
        sb::Node2D* caps = tutorial()->input_lrm[static_cast<size_t>(set)].get();
        return p && p->visible && caps && !caps->visible;
    }
    void load(int mirror, int swap) {
        open_main_menu();
        main->save_load->save_settings("keyboard_test", true);
        unregister_scene(level_scene_path(TUTORIAL_LEVEL));
        menus->manage_load_level(TUTORIAL_LEVEL, 0, mirror, swap);
        // The loader needs some frames to put the level in place before its instance can be
        // checked.
        frames(4);
        ASSERT_NE(tutorial(), nullptr);
    }
    // Puts the new binding first, since the caps show the first one, and drops the old ones of the
    // same device kind. With keys true, the non-key events stay behind it; with keys false, the
    // non-joypad ones do. The caps are then refreshed explicitly through the loader.
    void rebind(const char* action, const sb::InputEvent& binding, bool keys) {
        std::vector<sb::InputEvent> list = {binding};
        for (const sb::InputEvent& e : input().action_get_events(action))
            if (keys ? !e.is_key() : !e.is_joypad()) list.push_back(e);
        input().action_set_events(action, list);
        loader->manage_update_tutorial_keys();
    }
};

TEST_F(Tutorial, KeyboardCapsShowTheFirstBoundKey) {
    load(0, 0);
    // Arrow names carry a clockwise angle from up: left is -90, up 0, right 90 and down 180.
    struct Case {
        const char* action;
        const char* shown;
    };
    // clang-format off
    const Case defaults[] = {
        {action::LEFT_L, "small A"}, {action::UP_L, "small W"},     {action::RIGHT_L, "small D"},
        {action::LEFT_R, "arrow -90"}, {action::UP_R, "arrow 0"}, {action::RIGHT_R, "arrow 90"},
        {action::RESET, "small R"},
    };
    // clang-format on
    for (const Case& c : defaults) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(shown(c.action), c.shown);
    }
    EXPECT_TRUE(tutorial()->keys->visible);
    for (int s = 0; s < 3; ++s) EXPECT_FALSE(picture_shown(s));

    struct Remap {
        const char* action;
        SDL_Scancode key;
        const char* shown;
    };
    // These run on one level without resetting, so each row uses a different action. They cross
    // the kinds of cap: a letter becomes an arrow, an arrow becomes a keypad name, and a long name
    // takes the large cap.
    const Remap remaps[] = {
        {action::UP_L, SDL_SCANCODE_SPACE, "large Space"},
        {action::LEFT_L, SDL_SCANCODE_LSHIFT, "large L Shift"},
        {action::LEFT_R, SDL_SCANCODE_KP_4, "large KP 4"},
        {action::RIGHT_L, SDL_SCANCODE_DOWN, "arrow 180"},
        {action::RESET, SDL_SCANCODE_F2, "small F2"},
    };
    for (const Remap& r : remaps) {
        SCOPED_TRACE(r.shown);
        rebind(r.action, sb::InputEvent::physical_key(r.key), true);
        EXPECT_EQ(shown(r.action), r.shown);
    }
}

TEST_F(Tutorial, ASetOnItsDefaultControllerBindingShowsThePicture) {
    load(0, 0);
    input().joy_connected(0, "Xbox 360 Controller", sb::JoypadType::Xbox360);
    // Connecting a pad is not relied on to switch the display; the press makes the controller the
    // last device used, which the pictures depend on.
    press_pad_button(0, SDL_CONTROLLER_BUTTON_Y);
    ASSERT_EQ(main->general_input_controller->last_action_device,
              GeneralInputController::DEVICE_CONTROLLER);
    for (int s = 0; s < 3; ++s) EXPECT_TRUE(picture_shown(s)) << "set " << s;

    // The right hand's jump moved to X: that set shows its caps, the others keep their pictures.
    rebind(action::UP_R, sb::InputEvent::joypad_button(InputEvent::ALL_DEVICES, 2), false);
    EXPECT_TRUE(picture_shown(0));
    EXPECT_FALSE(picture_shown(1));
    EXPECT_TRUE(picture_shown(2));
    // One changed binding turns the whole set to caps, so the untouched stick directions must be
    // labelled too.
    EXPECT_EQ(shown(action::LEFT_R), "stick right -90");
    EXPECT_EQ(shown(action::UP_R), "small X");
    EXPECT_EQ(shown(action::RIGHT_R), "stick right 90");

    // A PlayStation pad names the shoulders L1 and R1: still the defaults.
    input().joy_connected(1, "PS4 Controller", sb::JoypadType::PS4);
    press_pad_button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(main->general_input_controller->last_device_number, 1);
    EXPECT_TRUE(picture_shown(0));
    EXPECT_TRUE(picture_shown(2));
    // The binding is still button 2 on all devices, but pad 1 was used last, so X on the first pad
    // now reads Square.
    EXPECT_EQ(shown(action::UP_R), "large Square");

    // Back on the keyboard: keys again.
    press_key(SDL_SCANCODE_LCTRL);
    // Sets 0 and 2 had their pictures until this key press; set 1 was already showing caps.
    for (int s = 0; s < 3; ++s) EXPECT_FALSE(picture_shown(s));
    EXPECT_EQ(shown(action::UP_L), "small W");
}

TEST_F(Tutorial, SwappedTheLeftHandsCapsStandOverTheRightSideAndMirroredTheyReadRight) {
    struct Case {
        const char* name;
        int mirror, swap;
        // Depends on the swap alone: mirroring the level must leave each hand's caps on their own
        // side.
        bool left_caps_on_left;
    };
    const Case cases[] = {{"plain", 0, 0, true},
                          {"mirrored", 1, 0, true},
                          {"swapped", 0, 1, false},
                          {"both", 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.mirror, c.swap);
        frames(3);
        TutorialKey* left_cap = tutorial()->caps_of(action::LEFT_L).front();
        TutorialKey* right_cap = tutorial()->caps_of(action::RIGHT_R).front();
        const float middle = 224.0f;
        EXPECT_EQ(left_cap->global_position().x < middle, c.left_caps_on_left);
        EXPECT_EQ(right_cap->global_position().x > middle, c.left_caps_on_left);
        // Over the heir its hand steers, and the right way round.
        PlayerChara* left = left_heir();
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->global_position().x < middle, left_cap->global_position().x < middle);
        // A negative x here would mean the cap is flipped horizontally and its label reads
        // backwards.
        EXPECT_GT(left_cap->global_transform().x.x, 0.0f);
        // Leaves the level by way of the pause menu, so the next case can load from the main menu
        // again.
        menus->load_pause_menu(menus->mode());
        menus->pause_to_main();
        frames(2);
    }
}

TEST_F(Tutorial, AGameStartedOnTheTutorialShowsTheStoredKeys) {
    // Stored by an earlier visit to the controls menu: jump on Space.
    Value controls = GeneralInputController::default_controls();
    // Entry 0 is replaced because the cap shows the first binding.
    controls["up_l"][0] = sb::InputEvent::physical_key(SDL_SCANCODE_SPACE).to_json();
    main->save_load->save_settings("controls", controls);
    main->save_load->save_settings(
        "controls_bools",
        Value{{"keyboard_controls_overwitten", true}, {"controller_controls_overwitten", false}});
    unregister_scene(level_scene_path(TUTORIAL_LEVEL));
    // The level is built in the first frame, before the stored bindings are restored.
    sb::SceneTree next;
    MainScene* restarted = build_main_scene(next, config);
    CommandLine options;
    options.level = TUTORIAL_LEVEL;
    ASSERT_TRUE(start_from_command_line(*restarted, options));
    for (int i = 0; i < 3; ++i) next.iteration(sb::SceneTree::PHYSICS_DELTA);
    auto* level = dynamic_cast<LevelLoader*>(restarted->level_loader.get());
    auto* shown_tutorial =
        dynamic_cast<sb::game::Tutorial*>(level ? level->current_level_instance.get() : nullptr);
    ASSERT_NE(shown_tutorial, nullptr);
    // Caps left as first built would still show the default, small W.
    EXPECT_EQ(shown_tutorial->caps_of(action::UP_L).front()->shown(), "large Space");
}

// Runs the same world as a mobile build, where the caps start hidden.
class TutorialOnAPhone : public Tutorial {
  protected:
    bool mobile_build() const override { return true; }
};

TEST_F(TutorialOnAPhone, TouchHidesTheCapsAndAKeyboardShowsThemLabelled) {
    load(0, 0);
    EXPECT_FALSE(tutorial()->keys->visible);
    press_key(SDL_SCANCODE_LCTRL);
    EXPECT_TRUE(tutorial()->keys->visible);
    EXPECT_EQ(shown(action::UP_L), "small W");
    // Press and release go in separate frames, making a whole tap after the keyboard was used.
    input().parse_input_event(sb::InputEvent::screen_touch(0, true, {100.0f, 100.0f}));
    frames(1);
    input().parse_input_event(sb::InputEvent::screen_touch(0, false, {100.0f, 100.0f}));
    frames(1);
    EXPECT_FALSE(tutorial()->keys->visible);
}

}  // namespace
}  // namespace sb::game::testing
