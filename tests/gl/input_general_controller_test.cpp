// The input tracker on real SDL devices: virtual controllers and pushed keyboard events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <deque>
#include <memory>
#include <random>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/state/global.hpp"
#include "tests/game/input/input_test_fakes.hpp"
#include "tests/gl/input_test_support.hpp"

namespace sb::game {
namespace {

using GIC = GeneralInputController;
using sb::test::VirtualPad;
// The length of one fixed step, so each tree iteration with it is expected to run physics once.
constexpr double FRAME = SceneTree::PHYSICS_DELTA;

// Only queues the event: the map sees nothing until the devices are next pumped. Several calls
// before a pump keep their order, so a press and a release in one frame both arrive.
void push_key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    SDL_PushEvent(&e);
}

// Records which of the six movement actions each fixed step saw as just pressed and released.
class StepProbe : public Node {
  public:
    // Keeps a reference to the map, which has to outlive the probe. Both belong to the same tree
    // here.
    explicit StepProbe(InputMap& map) : map_(map) {}
    // Overwritten in each step, so they describe the latest one only. The step count tells a test
    // whether that result is new.
    std::array<bool, 6> just_pressed{}, just_released{};
    int steps = 0;

  protected:
    void physics_process(double) override {
        ++steps;
        for (size_t i = 0; i < 6; ++i) {
            just_pressed[i] = map_.is_action_just_pressed(GIC::chara_actions()[i]);
            just_released[i] = map_.is_action_just_released(GIC::chara_actions()[i]);
        }
    }

  private:
    InputMap& map_;
};

// Runs the input tracker inside a scene tree with real SDL devices. The tree comes first because
// the map is taken from it and the devices are built on the map. The gic pointer is only borrowed:
// the tree owns the node once start() has added it.
struct RealDevicesFixture : ::testing::Test {
    std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();
    InputMap& map = InputMap::of(*tree);
    InputDevices devices{map};
    std::deque<VirtualPad> pads;
    test::FakeSettings store;
    GIC* gic = nullptr;
    std::vector<int> changes;

    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(devices.init());
        // Global is shared by the whole process, so each test begins from the same flags and
        // TearDown puts the build's own flags back.
        Global::reinit({false, false});
    }
    void TearDown() override {
        for (VirtualPad& p : pads) p.detach();
        sb::test::pump(devices);
        // The devices refer to the tree's map, so they are shut down before the tree goes.
        devices.shutdown();
        tree.reset();
        Global::reinit(build_flags());
    }
    VirtualPad& plug(const char* name) {
        pads.push_back(VirtualPad::attach(name));
        sb::test::pump(devices);
        return pads.back();
    }
    // Builds the timer and tracker, then runs one frame. Pads plugged in before this call are
    // already connected when the tracker starts. The argument is the timer's wait in seconds.
    void start(double check_seconds = 1.0) {
        auto timer = std::make_unique<Timer>("FaultyJoystickTimer");
        timer->wait_time = check_seconds;
        timer->autostart = true;
        // Ownership moves into the tree, so the returned pointer is kept for the handle the
        // tracker needs.
        Timer* t = tree->root()->add_child_typed(std::move(timer));
        auto node = std::make_unique<GIC>();
        // The store and timer are set before the node joins the tree, so they are in place for its
        // first run there.
        node->save_load = store.access();
        node->faulty_joystick_timer = Handle<Timer>(t);
        gic = tree->root()->add_child_typed(std::move(node));
        // Connected before the first frame, so a device change during that frame would be recorded
        // too.
        gic->device_changed.connect([this](int d) { changes.push_back(d); });
        frame();
    }
    // Input is pumped before the iteration, so the step sees what arrived in this frame and not
    // one frame late.
    void frame() {
        sb::test::pump(devices);
        tree->iteration(FRAME);
    }
};

TEST_F(RealDevicesFixture, BothCharactersFromOneKeyboardAndOneControllerLoseNoPressOrRelease) {
    VirtualPad& pad = plug("Test Pad");
    start(0.1);
    // Sits in the same tree as the tracker and so reads the map from inside the fixed step, where
    // game code does. The loop below compares this with the view from outside.
    auto* probe = tree->root()->add<StepProbe>(map);

    // Who may hold each movement action: the keyboard, and the controller's stick, shoulder
    // button or trigger. A stick holds at most one direction.
    const SDL_Scancode keys[6] = {SDL_SCANCODE_A,    SDL_SCANCODE_D,     SDL_SCANCODE_W,
                                  SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP};
    // These four variables are the test's own model of what is held. They change together with the
    // events sent, and the map has to agree with them.
    std::array<bool, 6> key_held{};
    int left_stick = 0, right_stick = 0;  // -1, 0 or 1
    bool lb = false, rt = false;
    // Gives the pad's part of an action by its index in chara_actions(). Indices 0 and 1 share the
    // left stick, and 3 and 4 the right one, so neither pair can be held by the pad at once.
    auto pad_holds = [&](size_t i) {
        switch (i) {
            case 0:
                return left_stick < 0;
            case 1:
                return left_stick > 0;
            case 2:
                return lb;
            case 3:
                return right_stick < 0;
            case 4:
                return right_stick > 0;
            default:
                return rt;
        }
    };
    // Either source keeps an action pressed. Letting go of A while the stick still points left is
    // therefore no release.
    auto expected = [&](size_t i) { return key_held[i] || pad_holds(i); };

    // The fixed seed repeats the same sequence in each run, so a failing frame number can be found
    // again.
    std::mt19937 rng(1234);
    int presses = 0, releases = 0;
    for (int f = 0; f < 600; ++f) {
        std::array<bool, 6> before{}, current{}, went_down{}, went_up{};
        for (size_t i = 0; i < 6; ++i) before[i] = current[i] = expected(i);
        // One to three changes, so that some frames press and release the same action.
        int changes_this_frame = 1 + static_cast<int>(rng() % 3);
        for (int c = 0; c < changes_this_frame; ++c) {
            size_t i = rng() % 6;
            if (rng() % 2 == 0) {
                key_held[i] = !key_held[i];
                push_key(keys[i], key_held[i]);
            } else {
                if (i == 0) {
                    // Toggles left: from -1 the stick returns to 0, and from 0 or 1 it goes to -1.
                    // Coming from 1, this one change releases action 1 and presses action 0.
                    left_stick = left_stick < 0 ? 0 : -1;
                } else if (i == 1) {
                    left_stick = left_stick > 0 ? 0 : 1;
                } else if (i == 2) {
                    lb = !lb;
                } else if (i == 3) {
                    right_stick = right_stick < 0 ? 0 : -1;
                } else if (i == 4) {
                    right_stick = right_stick > 0 ? 0 : 1;
                } else {
                    rt = !rt;
                }
                // The whole pad state is sent each time. Just one control differs from the last
                // call, so the other values are repeats and must not count as new presses.
                pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(left_stick * 32767));
                pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTX, static_cast<Sint16>(right_stick * 32767));
                pad.set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, lb);
                pad.set_trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, rt ? 1.0f : 0.0f);
                sb::test::pump(devices);  // the controller reports each change on its own
            }
            // A stick pushed the other way lets go of one action while pressing another.
            for (size_t j = 0; j < 6; ++j) {
                // Compared after each change and not once per frame. If A goes down and up in one
                // frame, the state ends where it began, yet both flags are set.
                if (expected(j) && !current[j]) went_down[j] = true;
                if (!expected(j) && current[j]) went_up[j] = true;
                current[j] = expected(j);
            }
        }
        // Delivers key events queued after the last pad change.
        sb::test::pump(devices);
        for (size_t i = 0; i < 6; ++i) {
            const std::string& action = GIC::chara_actions()[i];
            // Stops at the first wrong state, since later frames build on it, while the edge
            // checks below let the run go on.
            ASSERT_EQ(map.is_action_pressed(action), expected(i)) << "frame " << f << " " << action;
            // Taps that went down and up again within the frame count too.
            EXPECT_EQ(map.is_action_just_pressed(action), went_down[i])
                << "frame " << f << " " << action;
            EXPECT_EQ(map.is_action_just_released(action), went_up[i])
                << "frame " << f << " " << action;
            presses += went_down[i];
            releases += went_up[i];
        }
        int steps = probe->steps;
        tree->iteration(FRAME);
        // Without exactly one new step, the probe's arrays could be left from an earlier frame or
        // have been overwritten.
        ASSERT_EQ(probe->steps, steps + 1);
        for (size_t i = 0; i < 6; ++i) {
            // The step has to see the same edges as the check outside it. They must also be gone
            // by the next frame, whose flags start out false.
            EXPECT_EQ(probe->just_pressed[i], went_down[i])
                << "step of frame " << f << " action " << i;
            EXPECT_EQ(probe->just_released[i], went_up[i])
                << "step of frame " << f << " action " << i;
        }
    }
    // Guards against a sequence that hardly does anything: 600 frames with about two changes each
    // should give far more than 300 of both kinds.
    EXPECT_GT(presses, 300);
    EXPECT_GT(releases, 300);
}

TEST_F(RealDevicesFixture, TheDeviceCodeFollowsRealDevicesAcrossHotPlug) {
    VirtualPad& first = plug("First Pad");
    VirtualPad& second = plug("Second Pad");
    start();
    // 6000 / 32767 is about 0.18, too little to count as the player switching to the controller.
    first.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);  // a nudge
    frame();
    EXPECT_EQ(gic->last_action_device, GIC::DEVICE_KEYBOARD);
    second.set_button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_EQ(gic->last_action_device, GIC::DEVICE_CONTROLLER);
    // The tracker stores the map's slot number, not SDL's instance id.
    EXPECT_EQ(gic->last_device_number, devices.slot_of_instance(second.instance));
    push_key(SDL_SCANCODE_A, true);
    frame();
    // One entry for the button and one for the key. The nudge left none.
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));

    first.detach();
    frame();
    VirtualPad& third = plug("Third Pad");
    int third_slot = devices.slot_of_instance(third.instance);
    EXPECT_EQ(third_slot, 0);  // the first pad's slot, under a new instance id
    third.set_button(SDL_CONTROLLER_BUTTON_START, true);
    frame();
    EXPECT_TRUE(map.is_action_pressed("pause"));
    // The last input before the unplug was a key, so the tracker has to pick up both the device
    // and its slot from the new pad.
    EXPECT_EQ(gic->last_device_number, third_slot);
    EXPECT_EQ(map.get_joy_name(gic->last_device_number), "Third Pad");
    EXPECT_TRUE(map.is_action_pressed("left_l"));  // the key held all along
}

TEST_F(RealDevicesFixture, AControllerWhoseTriggerRestsHalfPressedIsDisabledAtStart) {
    VirtualPad& faulty = plug("Faulty Pad");
    // Set and pumped before start(), so the tracker finds the trigger already at 0.6, as if that
    // were its rest position.
    faulty.set_trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.6f);
    sb::test::pump(devices);
    // Has to exist before start() to catch the lines logged from the first frame on.
    log::Capture lines;
    start(1.0);
    // Enough frames to carry the tree past the timer's one second. The log line checked next shows
    // that the check has run.
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_TRUE(lines.contains("Disabling device 0 on axis 4"));
    EXPECT_FALSE(map.is_action_pressed("up_l"));
    // Even a full pull on the disabled axis neither presses the action nor makes the controller
    // the last device used.
    faulty.set_trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    frame();
    EXPECT_FALSE(map.is_action_pressed("up_l"));
    EXPECT_EQ(gic->last_action_device, GIC::DEVICE_KEYBOARD);
    faulty.set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);  // the rest of the pad works
    frame();
    EXPECT_TRUE(map.is_action_pressed("up_l"));
}

TEST_F(RealDevicesFixture, DefaultsStoredAtFirstStartAreRestoredAtTheNext) {
    start();
    // The first start has to write the defaults to the store, or there would be nothing for the
    // next start to read back.
    ASSERT_TRUE(store.settings.contains("controls"));
    // The player remaps the left character's jump to the space bar (as the controls menu stores).
    store.settings["controls"]["up_l"] =
        nlohmann::ordered_json::array({InputEvent::physical_key(SDL_SCANCODE_SPACE).to_json()});
    // Marks only the keyboard's controls as changed by the player.
    store.settings["controls_bools"] = {{"keyboard_controls_overwitten", true},
                                        {"controller_controls_overwitten", false}};
    // Replaces the tree but not the store, so the second tracker starts from what the first one
    // saved plus the edit above.
    tree = std::make_unique<SceneTree>();  // the next start
    // The fixture's map is a reference to the first tree's and can't be pointed elsewhere, so the
    // new map and its devices get names of their own.
    InputMap& next_map = InputMap::of(*tree);
    InputDevices next_devices(next_map);
    ASSERT_TRUE(next_devices.init());
    auto node = std::make_unique<GIC>();
    node->save_load = store.access();
    tree->root()->add_child(std::move(node));
    tree->iteration(FRAME);
    push_key(SDL_SCANCODE_SPACE, true);
    sb::test::pump(next_devices);
    EXPECT_TRUE(next_map.is_action_pressed("up_l"));
    push_key(SDL_SCANCODE_A, true);
    sb::test::pump(next_devices);
    // Only the jump was remapped, so A still has to move the left character by its stored default.
    EXPECT_TRUE(next_map.is_action_pressed("left_l"));
    // Shut down here, while the map these devices were built on still exists.
    next_devices.shutdown();
}

}  // namespace
}  // namespace sb::game
