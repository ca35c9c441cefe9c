/*
 * Drives the input tracker through a real scene tree and input map, with fakes for the settings
 * store and the window. A test first prepares stored settings, connected pads and axis positions,
 * then calls start(), which adds the tracker and runs the frame in which it loads its bindings.
 * After that, events go straight into the map and time passes by counted frames. Results are read
 * from the map's actions, the recorded device changes, the fakes and the captured log. Tests that
 * need several starts rebuild the tree themselves and must fetch the map again each time.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/state/global.hpp"
#include "tests/game/input/input_test_fakes.hpp"

namespace sb::game {
namespace {

using json = nlohmann::ordered_json;
using GIC = GeneralInputController;
// One physics step. Waiting times in these tests are counted in such frames, so no real time
// passes.
constexpr double FRAME = SceneTree::PHYSICS_DELTA;

// The key code is looked up from the scancode in SDL's current layout, so an event carries both
// and can match a binding by position or by letter.
InputEvent key_down(SDL_Scancode sc, int mods = 0) {
    return InputEvent::key(SDL_GetKeyFromScancode(sc), sc, true, mods);
}
InputEvent key_up(SDL_Scancode sc) {
    return InputEvent::key(SDL_GetKeyFromScancode(sc), sc, false);
}

// The map pointer belongs to the tree: whoever replaces the tree has to set the map again before
// feeding events, or it points into a destroyed tree.
struct TrackerFixture : ::testing::Test {
    std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();
    InputMap* map = &InputMap::of(*tree);
    test::FakeSettings store;
    test::FakeWindow window;
    GIC* gic = nullptr;
    Timer* check_timer = nullptr;
    std::vector<int> changes;
    int size_changed_calls = 0;

    // The tree goes first, while the fakes and the counters still exist, because the tracker holds
    // access to them and its callback captures this fixture. Global then gets the real build's
    // flags back, since start() may have set the mobile one.
    void TearDown() override {
        tree.reset();
        Global::reinit(build_flags());
    }

    // Builds the tracker as the main scene does and runs the first frame (the deferred load).
    void start(bool mobile = false, double check_seconds = 1.0) {
        // The flags are set before the tracker is built. The timer is added before it as well,
        // because the tracker is given a handle to it.
        Global::reinit({mobile, false});
        auto timer = std::make_unique<Timer>("FaultyJoystickTimer");
        timer->wait_time = check_seconds;
        timer->autostart = true;
        check_timer = tree->root()->add_child_typed(std::move(timer));
        auto node = std::make_unique<GIC>();
        node->save_load = store.access();
        node->window = window.access();
        node->faulty_joystick_timer = Handle<Timer>(check_timer);
        node->on_size_changed = [this] { ++size_changed_calls; };
        gic = tree->root()->add_child_typed(std::move(node));
        gic->device_changed.connect([this](int d) { changes.push_back(d); });
        // This first frame counts towards every later frame count, such as the held frames of the
        // faulty axis test.
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree->iteration(FRAME);
    }
    // No frame passes here; presses and device changes can be checked right after the call.
    void feed(const InputEvent& e) { map->parse_input_event(e); }
};

TEST_F(TrackerFixture, RegistersInGlobalAndStartsOnTheBuildsDevice) {
    for (bool mobile : {false, true}) {
        // Two starts in one test need the cleanup between them by hand. In the first pass it
        // merely drops the unused tree of the fixture.
        TearDown();
        tree = std::make_unique<SceneTree>();
        map = &InputMap::of(*tree);
        start(mobile);
        EXPECT_EQ(Global::get().general_input_controller.get(), gic);
        EXPECT_EQ(gic->last_action_device, mobile ? GIC::DEVICE_TOUCH : GIC::DEVICE_KEYBOARD);
        for (const std::string& action : GIC::all_actions())
            EXPECT_TRUE(map->has_action(action)) << action;
    }
}

TEST_F(TrackerFixture, FirstStartStoresTheDefaultsAndLaterStartsDoNotRewriteThem) {
    start();
    // One save of one key: the defaults are written in a single go, and the flags of the controls
    // menu are not created along with them.
    ASSERT_EQ(store.saved_keys, std::vector<std::string>{"controls"});
    const json& controls = store.settings["controls"];
    EXPECT_FALSE(store.settings.contains("controls_bools"));
    ASSERT_EQ(controls.size(), 8u);
    // The JSON type keeps insertion order, so the loop checks the order of the stored actions as
    // well as their names.
    size_t i = 0;
    for (auto it = controls.begin(); it != controls.end(); ++it, ++i)
        EXPECT_EQ(it.key(), GIC::actions_to_remap()[i]);
    EXPECT_EQ(controls, GIC::default_controls());
    // The A position is stored as a position, not as a letter of one layout.
    EXPECT_EQ(controls["left_l"][0],
              json::parse(R"({"type":"key","keycode":0,"physical_keycode":4})"));

    gic->load_bindings();  // as at the next start: nothing changed, nothing written
    EXPECT_EQ(store.saved_keys.size(), 1u);
}

TEST_F(TrackerFixture, StoredBindingsReplaceTheDefaultsWhenTheControlsMenuHasStoredFlags) {
    store.settings["controls_bools"] = {{"keyboard_controls_overwitten", true},
                                        {"controller_controls_overwitten", false}};
    store.settings["controls"] = {
        {"up_l", json::array({InputEvent::physical_key(SDL_SCANCODE_SPACE).to_json(),
                              InputEvent::joypad_button(1, 3).to_json()})}};
    start();
    // Flags and controls both exist already, so the start has nothing to write.
    EXPECT_TRUE(store.saved_keys.empty());
    const auto& up = map->action_get_events("up_l");
    // Exactly the two stored bindings: the list replaces the defaults instead of adding to them,
    // and the pad number 1 survives loading. left_l has no stored entry and therefore keeps its
    // defaults.
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].physical_keycode, SDL_SCANCODE_SPACE);
    EXPECT_EQ(up[1].device, 1);
    EXPECT_EQ(map->action_get_events("left_l").size(), GIC::default_bindings("left_l").size());
    // W pressed up_l by default; with the stored list in place it must do nothing.
    feed(key_down(SDL_SCANCODE_W));
    EXPECT_FALSE(map->is_action_pressed("up_l"));
    feed(key_down(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(map->is_action_pressed("up_l"));
}

TEST_F(TrackerFixture, BrokenStoredControlsFallBackPerActionAndKeepTheRest) {
    json many = json::array();
    // Together with the junk strings below this makes 8000 entries. The log reports 7968 of them
    // dropped, which leaves the 32 that the limit allows, so entries over the limit count as
    // unusable too.
    for (int i = 0; i < 5000; ++i) many.push_back(InputEvent::joypad_button(-1, i % 100).to_json());
    for (int i = 0; i < 3000; ++i) many.push_back("junk");
    // Each action is broken in its own way. left_l has one good key among a mouse button, a key
    // code of the wrong type and a bare number, hence 3 dropped entries; up_l is an empty list,
    // and left_r holds nothing but unusable entries.
    json controls = {
        {"left_l", json::array({InputEvent::physical_key(SDL_SCANCODE_J).to_json(),
                                {{"type", "mouse_button"}, {"button_index", 1}},
                                {{"type", "key"}, {"keycode", "x"}, {"physical_keycode", 4}},
                                42})},
        {"right_l", "not a list"},
        {"up_l", json::array()},
        {"left_r", json::array({nullptr, json::object()})},
        {"up_r", many},
        {"ui_accept", json::array({InputEvent::physical_key(SDL_SCANCODE_J).to_json()})},
        {"made_up", json::array()},
    };
    // An empty flags object is enough for the stored controls to be read; none of the individual
    // flags has to be there.
    store.settings["controls_bools"] = json::object();
    store.settings["controls"] = controls;
    log::Capture lines;
    start();

    EXPECT_EQ(map->action_get_events("left_l").size(), 1u);  // the one good entry kept
    EXPECT_EQ(map->action_get_events("left_l")[0].physical_keycode, SDL_SCANCODE_J);
    // Each of these actions ends with no usable binding and gets its own defaults back, so the
    // player is not left without a key for it.
    for (const char* action : {"right_l", "up_l", "left_r"}) {
        const auto& got = map->action_get_events(action);
        const auto expected = GIC::default_bindings(action);
        ASSERT_EQ(got.size(), expected.size()) << action;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].same_binding(expected[i])) << action;
    }
    EXPECT_EQ(map->action_get_events("up_r").size(), GIC::MAX_STORED_BINDINGS);
    // Only the remappable actions come from the settings.
    EXPECT_FALSE(map->action_has_event("ui_accept", InputEvent::physical_key(SDL_SCANCODE_J)));

    EXPECT_TRUE(lines.contains("Stored controls of left_l: 3 unusable entries dropped"));
    EXPECT_TRUE(lines.contains("Stored controls of right_l are not a list"));
    EXPECT_TRUE(lines.contains("Stored controls of up_l hold no usable binding"));
    EXPECT_TRUE(lines.contains("Stored controls of left_r hold no usable binding"));
    EXPECT_TRUE(lines.contains("Stored controls of up_r: 7968 unusable entries dropped"));
    // The two are made_up and ui_accept. The second is a real action, but it cannot be remapped
    // and so counts as unknown here.
    EXPECT_TRUE(lines.contains("Stored controls: 2 unknown actions ignored"));
    EXPECT_TRUE(store.saved_keys.empty());  // the player's file is left as it is
}

TEST_F(TrackerFixture, ControlsOfTheWrongTypeGiveTheDefaults) {
    // A stored null counts as a wrong type, just like a number, a string or a list, and gives the
    // same log line.
    for (json bad : {json(7), json("x"), json::array({1, 2}), json(nullptr)}) {
        store.settings = {{"controls_bools", json::object()}, {"controls", bad}};
        log::Capture lines;
        start();
        EXPECT_TRUE(lines.contains("Stored controls are not a dictionary")) << bad.dump();
        EXPECT_EQ(map->action_get_events("pause").size(), GIC::default_bindings("pause").size());
        // The cleanup comes at the end of the pass because start() is called at its top. The tree
        // built after the last pass is destroyed by the normal TearDown.
        TearDown();
        tree = std::make_unique<SceneTree>();
        map = &InputMap::of(*tree);
    }
}

TEST_F(TrackerFixture, TheDeviceCodeFollowsTheDeviceThatPressedAnAction) {
    map->joy_connected(0, "pad A", JoypadType::XboxOne);
    map->joy_connected(1, "pad B", JoypadType::XboxOne);
    start();
    // The device follows pressed actions, not raw events: a nudge of 0.2 presses nothing, and
    // neither does the unbound button, so no change is sent.
    feed(InputEvent::joypad_motion(0, 0, 0.2f));  // nudged, below any dead zone
    EXPECT_EQ(gic->last_action_device, GIC::DEVICE_KEYBOARD);
    feed(InputEvent::joypad_button(0, 7, true));  // bound to nothing
    EXPECT_TRUE(changes.empty());

    feed(InputEvent::joypad_button(0, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_EQ(changes, std::vector<int>{1});
    feed(InputEvent::joypad_button(1, SDL_CONTROLLER_BUTTON_A, true));  // another pad
    // The code is 1 both times, but the pad number went from 0 to 1. A new number alone is enough
    // to send the signal again.
    EXPECT_EQ(changes, (std::vector<int>{1, 1}));
    EXPECT_EQ(gic->last_device_number, 1);

    feed(InputEvent::mouse_motion({10, 10}));
    feed(InputEvent::mouse_button(1, true, {10, 10}));
    EXPECT_EQ(gic->last_action_device, GIC::DEVICE_CONTROLLER);

    feed(key_down(SDL_SCANCODE_A));
    EXPECT_EQ(changes, (std::vector<int>{1, 1, 0}));
    // A release sends nothing, so letting go of a key cannot take the device from whatever was
    // pressed last.
    feed(key_up(SDL_SCANCODE_A));
    EXPECT_EQ(changes.size(), 3u);

    // A stick held from before keeps sending motion; only a fresh press takes the device back.
    feed(InputEvent::joypad_motion(1, 0, 0.9f));
    feed(key_down(SDL_SCANCODE_D));
    // The stick has held its action since 0.9, so moving on to 0.95 is no new press and the
    // keyboard keeps the device.
    feed(InputEvent::joypad_motion(1, 0, 0.95f));
    EXPECT_EQ(gic->last_action_device, GIC::DEVICE_KEYBOARD);

    // A touch takes the device even though this start does not have the mobile flag.
    feed(InputEvent::screen_touch(0, true));
    EXPECT_EQ(changes.back(), GIC::DEVICE_TOUCH);
}

TEST_F(TrackerFixture, DebugKeysKeepTheDeviceCodeAnnounceTheirNumberAndFivePressesUnlock) {
    map->joy_connected(1, "pad", JoypadType::XboxOne);
    start();
    feed(InputEvent::joypad_button(1, SDL_CONTROLLER_BUTTON_A, true));
    // Drops the pad's own announcement, so that what is recorded from here on comes from the debug
    // keys.
    changes.clear();
    // Stops one press short of the limit. Every round has a real press, a repeat and a release, so
    // counting repeats would unlock too early.
    for (int i = 0; i < GIC::DEBUG_PRESSES_TO_UNLOCK - 1; ++i) {
        feed(key_down(SDL_SCANCODE_F10));
        InputEvent echo = key_down(SDL_SCANCODE_F10);
        echo.echo = true;
        feed(echo);  // repeats do not count
        feed(key_up(SDL_SCANCODE_F10));
        frames(1);
    }
    // The cheat key works as a debug key for the device code but does not add to the unlock count.
    feed(key_down(SDL_SCANCODE_F9));  // cheat
    EXPECT_EQ(gic->debug_key_count(), GIC::DEBUG_PRESSES_TO_UNLOCK - 1);
    EXPECT_FALSE(Global::get().allow_debug_controls);
    // The code stays the controller's; the number is the keyboard's, and that change is sent
    // once, with the kept code.
    EXPECT_EQ(gic->last_action_device, GIC::DEVICE_CONTROLLER);
    EXPECT_EQ(gic->last_device_number, key_down(SDL_SCANCODE_F10).device);
    // The first F10 changes the number from pad 1 to the keyboard and is announced. The later
    // debug keys come from the same device and change nothing more.
    EXPECT_EQ(changes, std::vector<int>{GIC::DEVICE_CONTROLLER});
    feed(key_down(SDL_SCANCODE_F10));
    EXPECT_TRUE(Global::get().allow_debug_controls);
}

TEST_F(TrackerFixture, AltEnterTogglesTheWindowAndLeavesTheDeviceAlone) {
    // The stored choice says full screen while the fake window starts windowed, so the toggles
    // must be following the window's actual mode.
    store.settings["video"] = {{"fullscreen", true}, {"window_resolution", {896, 512}}};
    map->joy_connected(0, "pad", JoypadType::XboxOne);
    start();
    feed(key_down(SDL_SCANCODE_RETURN));  // Enter alone is no toggle
    feed(key_up(SDL_SCANCODE_RETURN));
    EXPECT_EQ(window.mode, WindowAccess::Mode::Windowed);
    // The controller takes the device first; otherwise a toggle key that wrongly switched it to
    // the keyboard would go unnoticed.
    feed(InputEvent::joypad_button(0, SDL_CONTROLLER_BUTTON_A, true));
    ASSERT_EQ(gic->last_action_device, GIC::DEVICE_CONTROLLER);
    changes.clear();

    feed(key_down(SDL_SCANCODE_RETURN, KEY_MOD_ALT));
    EXPECT_EQ(window.mode, WindowAccess::Mode::Fullscreen);
    // Entering full screen sets no size. The stored resolution is applied on the way back to a
    // window.
    EXPECT_TRUE(window.sizes.empty());
    feed(key_down(SDL_SCANCODE_LALT));  // another key in the same frame: no second toggle
    EXPECT_EQ(window.mode, WindowAccess::Mode::Fullscreen);
    feed(key_up(SDL_SCANCODE_RETURN));
    // Ends the frame of the first toggle, so that F11 can toggle again.
    frames(1);
    feed(key_down(SDL_SCANCODE_F11));
    EXPECT_EQ(window.mode, WindowAccess::Mode::Windowed);
    EXPECT_EQ(window.sizes, (std::vector<std::pair<int, int>>{{896, 512}}));
    // One call for each of the two toggles, although just the second one set a size.
    EXPECT_EQ(size_changed_calls, 2);
    // Only the alt key between the toggles touched the device code.
    EXPECT_EQ(changes, std::vector<int>{0});
    EXPECT_EQ(store.settings["video"]["fullscreen"], true);  // the stored choice is not changed

    feed(key_up(SDL_SCANCODE_F11));
    // A maximized window counts as not windowed, so the toggle leads to a plain window. With an
    // unreadable resolution the mode still changes, but no size is set and the list stays at one
    // entry.
    window.mode = WindowAccess::Mode::Maximized;
    store.settings["video"]["window_resolution"] = "broken";
    frames(1);
    feed(key_down(SDL_SCANCODE_F11));
    EXPECT_EQ(window.mode, WindowAccess::Mode::Windowed);
    EXPECT_EQ(window.sizes.size(), 1u);
}

TEST_F(TrackerFixture, PointerHidesAfterASecondOverTheFocusedWindowAndShowsOnMovement) {
    start();
    feed(InputEvent::mouse_motion({5, 5}));
    // The pointer has been idle for 30 frames here and for 90 after the next wait, but it may not
    // hide while it is away from the window. That time still counts, so a single frame over the
    // window is enough to hide it.
    frames(30);
    EXPECT_TRUE(window.pointer_visible);
    window.pointer_over = false;
    frames(60);
    EXPECT_TRUE(window.pointer_visible);
    window.pointer_over = true;
    frames(1);
    EXPECT_FALSE(window.pointer_visible);
    EXPECT_EQ(gic->last_action_device, GIC::DEVICE_KEYBOARD);
    // Movement shows the pointer again at the next frame. Like the hiding, it leaves the device
    // code alone.
    feed(InputEvent::mouse_motion({6, 5}));
    frames(1);
    EXPECT_TRUE(window.pointer_visible);
}

// Holds axis 4 (left trigger) of pad 0 past the check's magnitude for `held` frames.
struct FaultyCase {
    // Includes the frame that start() runs itself.
    int held_frames;
    bool disabled;
};

TEST_F(TrackerFixture, AnAxisDeflectedForMoreThanThirtyFramesOfTheCheckIsDisabled) {
    // The two sides of the limit: 31 frames disable the axis, 30 do not.
    for (FaultyCase c : {FaultyCase{31, true}, FaultyCase{30, false}}) {
        TearDown();
        tree = std::make_unique<SceneTree>();
        map = &InputMap::of(*tree);
        map->joy_connected(0, "drifting", JoypadType::XboxOne);
        map->joy_connected(1, "sound", JoypadType::XboxOne);
        // The axis is deflected before the tracker exists, so it counts from the very first frame
        // of the check.
        feed(InputEvent::joypad_motion(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.6f));
        log::Capture lines;
        start(false, 1.0);
        // For 31 held frames this runs 30 more, after which the axis goes back to rest. The return
        // does not save it: what counts is how long it was deflected.
        frames(c.held_frames - 1);  // start() ran the first frame
        feed(InputEvent::joypad_motion(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f));
        // Runs well past the one-second check, so that the result is final when it is read.
        frames(70);
        EXPECT_FALSE(gic->is_faulty_check_running());
        EXPECT_EQ(lines.contains("Disabling device 0 on axis 4"), c.disabled) << c.held_frames;

        feed(InputEvent::joypad_motion(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f));
        EXPECT_EQ(map->is_action_pressed("up_l"), !c.disabled) << c.held_frames;
        feed(InputEvent::joypad_motion(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f));
        EXPECT_TRUE(map->is_action_pressed("up_l"));  // the other pad's trigger works
        feed(InputEvent::joypad_button(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true));
        // Releasing the other pad's trigger leaves the shoulder button of pad 0 as the one thing
        // that can still hold up_l.
        feed(InputEvent::joypad_motion(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f));
        EXPECT_TRUE(map->is_action_pressed("up_l"));  // and so do the faulty pad's buttons
    }
}

// The right stick's vertical axis and axes 6 to 10 drive nothing by default: a drift there is
// left alone, and so is a binding the player gave that axis.
TEST_F(TrackerFixture, ADriftOnAnAxisThatDrivesNothingRemovesAndIgnoresNothing) {
    for (int axis : {3, 6, 10}) {
        SCOPED_TRACE(axis);
        TearDown();
        tree = std::make_unique<SceneTree>();
        map = &InputMap::of(*tree);
        map->joy_connected(0, "drifting", JoypadType::XboxOne);
        feed(InputEvent::joypad_motion(0, axis, 0.8f));
        log::Capture lines;
        start(false, 1.0);
        // The axis stays at 0.8 through the whole check, far beyond thirty frames, so it is spared
        // for driving nothing and not for being short.
        frames(70);
        EXPECT_FALSE(gic->is_faulty_check_running());
        EXPECT_FALSE(lines.contains("Disabling device 0 on axis"));
        map->action_add_event("up_r", InputEvent::joypad_motion(0, axis, 1.0f));
        // The axis still stands at 0.8 from before the start. It goes through rest first, so that
        // 1.0 is a fresh press for the new binding.
        feed(InputEvent::joypad_motion(0, axis, 0.0f));
        feed(InputEvent::joypad_motion(0, axis, 1.0f));
        EXPECT_TRUE(map->is_action_pressed("up_r"));
    }
}

TEST_F(TrackerFixture, OnlyTheCheckPeriodAndTheControllersOfTheStartAreWatched) {
    map->joy_connected(0, "at start", JoypadType::XboxOne);
    start(false, 0.5);
    map->joy_connected(1, "plugged later", JoypadType::XboxOne);
    // Pad 1 is deflected from inside the period but was connected after the start; pad 0 was there
    // from the start but moves after the timer has run out. Neither may lose its axis.
    feed(InputEvent::joypad_motion(1, SDL_CONTROLLER_AXIS_LEFTX, -1.0f));
    frames(40);  // past the timer
    feed(InputEvent::joypad_motion(0, SDL_CONTROLLER_AXIS_RIGHTX, 1.0f));
    frames(60);
    EXPECT_TRUE(gic->disabled_axes().empty());
    EXPECT_TRUE(map->is_action_pressed("left_l"));
    EXPECT_TRUE(map->is_action_pressed("right_r"));
}

TEST_F(TrackerFixture, DisablingAgainAfterAResetRemovesThePadsOwnBindingsToo) {
    map->joy_connected(0, "drifting", JoypadType::XboxOne);
    feed(InputEvent::joypad_motion(0, SDL_CONTROLLER_AXIS_LEFTX, 0.7f));
    store.settings["controls_bools"] = json::object();
    // The first binding names pad 0 itself, while the key next to it has nothing to do with the
    // axis and has to survive.
    store.settings["controls"] = {
        {"left_l", json::array({InputEvent::joypad_motion(0, 0, -1.0f).to_json(),
                                InputEvent::physical_key(SDL_SCANCODE_A).to_json()})}};
    start(false, 1.0);
    frames(70);
    // Each pair is the device followed by the axis.
    ASSERT_EQ(gic->disabled_axes(), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(map->action_get_events("left_l").size(), 1u);  // the pad-0 binding is gone

    // The controls menu resets to defaults and asks again: the axis stays dead for pad 0.
    log::Capture lines;
    // Resetting brings the stick bindings back into the map, so the disabled axis has to be
    // applied again afterwards. The binding added next covers the other direction, which must go
    // as well.
    GIC::apply_default_bindings(*map);
    map->action_add_event("right_l", InputEvent::joypad_motion(0, 0, 1.0f));
    gic->disable_faulty_input();
    // The capture was opened after the first disabling, so this one line comes from the second
    // call.
    EXPECT_EQ(lines.count("Disabling device 0 on axis 0"), 1u);
    EXPECT_FALSE(map->action_has_event("right_l", InputEvent::joypad_motion(0, 0, 1.0f)));
    // The default stick bindings serve other pads too, but pad 0 must get nothing through them,
    // neither for the character nor in the menus.
    feed(InputEvent::joypad_motion(0, 0, -1.0f));
    EXPECT_FALSE(map->is_action_pressed("left_l"));
    EXPECT_FALSE(map->is_action_pressed("ui_left"));
}

TEST_F(TrackerFixture, ReleasingOneDeviceNeverDropsWhatAnotherHolds) {
    map->joy_connected(0, "pad", JoypadType::XboxOne);
    start();
    feed(key_down(SDL_SCANCODE_A));
    // Key and stick now hold the same action. Neither the stick's return to rest nor the loss of
    // the pad may release it while the key is down.
    feed(InputEvent::joypad_motion(0, SDL_CONTROLLER_AXIS_LEFTX, -1.0f));
    feed(InputEvent::joypad_motion(0, SDL_CONTROLLER_AXIS_LEFTX, 0.0f));
    EXPECT_TRUE(map->is_action_pressed("left_l"));
    map->joy_disconnected(0);
    EXPECT_TRUE(map->is_action_pressed("left_l"));
    feed(key_up(SDL_SCANCODE_A));
    EXPECT_FALSE(map->is_action_pressed("left_l"));
}

// --- phones -----------------------------------------------------------------------------------

TEST_F(TrackerFixture, PhonePlayStationPadGetsItsAdjustmentInTheLiveMapOnly) {
    map->joy_connected(0, GIC::PS4_MOBILE_NAME, JoypadType::PS4);
    map->joy_connected(1, "Other Pad", JoypadType::XboxOne);
    start(true);
    // The first start has already stored the defaults, so later writes are measured against this
    // count.
    size_t writes = store.saved_keys.size();
    const InputEvent back = InputEvent::joypad_button(-1, SDL_CONTROLLER_BUTTON_BACK);
    const InputEvent ps4_x = GIC::default_bindings("ps4_x")[0];

    // The adjustment waits for a press from the pad with the matching name; being connected is not
    // what the test relies on.
    feed(InputEvent::joypad_button(0, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_TRUE(gic->get_if_ps4_mobile_bindings());
    ASSERT_GE(map->action_get_events("up_l").size(), 3u);
    // The third binding of up_l becomes the back button of any pad, and reset shrinks to the
    // single ps4_x binding.
    EXPECT_TRUE(map->action_get_events("up_l")[2].same_binding(back));
    ASSERT_EQ(map->action_get_events("reset").size(), 1u);
    EXPECT_TRUE(map->action_get_events("reset")[0].same_binding(ps4_x));
    // What would be stored is still the plain defaults, although the live map differs. Otherwise
    // saving would make the adjustment permanent.
    EXPECT_EQ(gic->get_bindings_to_store(), GIC::default_controls());

    // More presses of the same pad do not apply it again.
    feed(InputEvent::joypad_button(0, SDL_CONTROLLER_BUTTON_A, false));
    feed(InputEvent::joypad_button(0, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_TRUE(map->action_get_events("up_l")[2].same_binding(back));
    EXPECT_EQ(map->action_get_events("reset").size(), 1u);

    // A press from a pad with another name takes the adjustment back, including the third binding
    // of up_l.
    feed(InputEvent::joypad_button(1, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_FALSE(gic->get_if_ps4_mobile_bindings());
    EXPECT_EQ(map->action_get_events("reset").size(), GIC::default_bindings("reset").size());
    EXPECT_TRUE(map->action_get_events("up_l")[2].same_binding(GIC::default_bindings("up_l")[2]));
    EXPECT_EQ(store.saved_keys.size(), writes);  // never stored
    EXPECT_EQ(store.settings["controls"], GIC::default_controls());
}

TEST_F(TrackerFixture, PhoneAdjustmentStaysOffOnceTheControllerBindingsWereRemapped) {
    store.settings["controls_bools"] = {{"keyboard_controls_overwitten", false},
                                        {"controller_controls_overwitten", true}};
    map->joy_connected(0, GIC::PS4_MOBILE_NAME, JoypadType::PS4);
    start(true);
    feed(InputEvent::joypad_button(0, SDL_CONTROLLER_BUTTON_A, true));
    // The flag tells which kind of pad is in use and is set even here, where the bindings are left
    // as they were.
    EXPECT_TRUE(gic->get_if_ps4_mobile_bindings());
    EXPECT_EQ(map->action_get_events("reset").size(), GIC::default_bindings("reset").size());
}

TEST_F(TrackerFixture, DesktopNeverAdjustsForAPlayStationName) {
    map->joy_connected(0, GIC::PS4_MOBILE_NAME, JoypadType::PS4);
    // Same pad name and same press as on the phone; the mobile flag is the one difference.
    start(false);
    feed(InputEvent::joypad_button(0, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_FALSE(gic->get_if_ps4_mobile_bindings());
}

TEST_F(TrackerFixture, PhoneTouchHeldActionSurvivesAControllerAxisReturningToRest) {
    map->joy_connected(0, "pad", JoypadType::XboxOne);
    start(true);
    feed(InputEvent::joypad_motion(0, SDL_CONTROLLER_AXIS_LEFTX, 0.1f));  // a controller is seen
    // The touch controls hold left_l.
    map->action_press("left_l");
    // The touch controls do two things: they press the action in the map and tell the tracker that
    // they hold it. The tracker needs the second to know that a stick at rest must not end the
    // press.
    gic->set_touch_pressed_chara_action("left_l", true);
    gic->set_touch_pressed_chara_action("ui_accept", true);  // not a character action: ignored
    feed(InputEvent::joypad_motion(0, SDL_CONTROLLER_AXIS_LEFTX, -0.9f));
    feed(InputEvent::joypad_motion(0, SDL_CONTROLLER_AXIS_LEFTX, 0.0f));
    // The check comes a frame later, so the press must still be there once the tracker has had its
    // turn.
    frames(1);
    EXPECT_TRUE(map->is_action_pressed("left_l"));
    // The mark is cleared before the release, and the frame after both shows that nothing presses
    // the action again.
    gic->set_touch_pressed_chara_action("left_l", false);
    map->action_release("left_l");
    frames(1);
    EXPECT_FALSE(map->is_action_pressed("left_l"));
}

}  // namespace
}  // namespace sb::game
