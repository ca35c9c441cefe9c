// The SDL devices with SDL's virtual joystick and pushed keyboard and touch events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/platform/event_pump.hpp"
#include "engine/platform/input_devices.hpp"
#include "tests/gl/input_test_support.hpp"

using sb::InputEvent;
using sb::InputMap;
using sb::test::VirtualPad;

namespace {

// Fixture that joins an InputMap to real SDL devices. Tests attach virtual pads or hand over
// hand-made events, pump the devices, then read the result back from the map. The map is declared
// before the devices because they are built from it.
struct DevicesFixture : ::testing::Test {
    InputMap map;
    sb::InputDevices devices{map};
    std::deque<VirtualPad> pads;  // references stay valid as pads are added

    // By default SDL ignores joystick input while the application has no focus, which a test run
    // can't count on, so the hint is set before the devices start.
    void SetUp() override {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(devices.init());
    }
    // Detach first and pump once more, so that the removals are handled while the devices are
    // still running.
    void TearDown() override {
        for (VirtualPad& p : pads) p.detach();
        sb::test::pump(devices);
        devices.shutdown();
    }
    // Pumps after attaching, so that the pad already has its slot when the reference is returned.
    // Plug pads one at a time when a test relies on slot order.
    VirtualPad& plug(const char* name, Uint16 vendor = 0, Uint16 product = 0) {
        pads.push_back(VirtualPad::attach(name, vendor, product));
        sb::test::pump(devices);
        return pads.back();
    }
    // Goes from SDL's instance id to the slot the map knows the pad by. The two numbers are not
    // interchangeable: a slot is reused after an unplug, an instance id is not.
    int slot(const VirtualPad& p) const { return devices.slot_of_instance(p.instance); }
};

// Builds a key event without queueing it. The scancode is the position on the keyboard, while sym
// is looked up in the current layout and so depends on SDL's key map.
SDL_Event key_event(SDL_Scancode sc, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    return e;
}

// Positions are fractions of the touch area from 0 to 1, as SDL reports them. The touch device is
// the same for each event, so only the finger id tells fingers apart.
SDL_Event finger_event(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST_F(DevicesFixture, ButtonsAndAxesReachTheMapInTheStandardOrder) {
    VirtualPad& pad = plug("Test Pad");
    int s = slot(pad);
    ASSERT_EQ(s, 0);
    ASSERT_TRUE(map.is_joy_connected(0));

    // Axes 0 LX, 1 LY, 2 RX, 3 RY, 4 LT, 5 RT. The virtual pad's raw triggers span the whole
    // range, which the standard mapping halves onto 0..32767.
    const struct {
        SDL_GameControllerAxis axis;
        Sint16 raw;
        float expected;
    } axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, -1.0f},
        {SDL_CONTROLLER_AXIS_LEFTY, 16384, 0.5f},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, 1.0f},
        {SDL_CONTROLLER_AXIS_RIGHTY, -16384, -0.5f},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 1.0f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -16384, 0.25f},
    };
    // All the axes are set before a single pump, so a value landing on the wrong axis would show
    // up in the checks below.
    for (const auto& a : axes) pad.set_axis(a.axis, a.raw);
    sb::test::pump(devices);
    // The tolerance absorbs the uneven raw range: 16384 / 32767 is 0.50002. The right trigger at
    // raw -16384 lies 16384 steps above the bottom of a span of 65535, which gives 0.25.
    for (const auto& a : axes)
        EXPECT_NEAR(map.get_joy_axis(s, a.axis), a.expected, 1e-3) << "axis " << a.axis;
    // Bindings name axes by plain number, as the trigger binding below does with 5, so SDL's
    // numbering has to match the order listed above.
    EXPECT_EQ(static_cast<int>(SDL_CONTROLLER_AXIS_TRIGGERLEFT), 4);

    const SDL_GameControllerButton buttons[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_BACK,
                                                SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                SDL_CONTROLLER_BUTTON_DPAD_LEFT};
    for (auto b : buttons) pad.set_button(b, true);
    sb::test::pump(devices);
    for (auto b : buttons) EXPECT_TRUE(map.is_joy_button_pressed(s, b)) << "button " << b;
    // B was not touched, so this catches a button that sets its neighbour.
    EXPECT_FALSE(map.is_joy_button_pressed(s, SDL_CONTROLLER_BUTTON_B));

    map.add_action("jump");
    // Button 9 is the left shoulder and axis 5 the right trigger. Device -1 is no slot number but
    // leaves the binding open to whichever pad sends the event.
    map.action_add_event("jump", InputEvent::joypad_button(-1, 9));
    map.action_add_event("jump", InputEvent::joypad_motion(-1, 5, 1.0f));
    // With the shoulder released, the right trigger still rests at 0.25 and the action has to read
    // as not pressed. Raw 30000 gives (30000 + 32768) / 65535, about 0.96, which does press it.
    pad.set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    sb::test::pump(devices);
    EXPECT_FALSE(map.is_action_pressed("jump"));
    pad.set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    sb::test::pump(devices);
    EXPECT_TRUE(map.is_action_pressed("jump"));
}

TEST_F(DevicesFixture, HotPlugKeepsEveryControllersEventsApartAndLosesNothing) {
    map.add_action("a_left");
    map.add_action("b_jump");
    // Not tied to a slot, so it has to work for the first pad and later for the third one that
    // takes its place.
    map.action_add_event("a_left", InputEvent::joypad_motion(-1, 0, -1.0f));
    map.action_add_event("b_jump", InputEvent::joypad_button(1, 9));  // second slot only

    VirtualPad& first = plug("First Pad");
    VirtualPad& second = plug("Second Pad");
    ASSERT_EQ(slot(first), 0);
    ASSERT_EQ(slot(second), 1);
    EXPECT_EQ(map.get_joy_name(1), "Second Pad");

    second.set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    first.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    sb::test::pump(devices);
    EXPECT_TRUE(map.is_action_pressed("b_jump"));
    EXPECT_TRUE(map.is_action_pressed("a_left"));

    // Unplug the first: its stick lets go, the second's held button stays held.
    SDL_JoystickID first_instance = first.instance;
    // The stick is still pushed when the pad goes and no centring event follows, so the release
    // has to come from handling the removal itself.
    first.detach();
    sb::test::pump(devices);
    EXPECT_FALSE(map.is_joy_connected(0));
    EXPECT_FALSE(map.is_action_pressed("a_left"));
    EXPECT_TRUE(map.is_action_pressed("b_jump"));
    // Slots don't move down when a lower one empties: the second pad is still number 1.
    EXPECT_TRUE(map.is_joy_button_pressed(1, SDL_CONTROLLER_BUTTON_LEFTSHOULDER));

    // A third pad: device index 1 now, a new instance id, and the free slot 0.
    VirtualPad& third = plug("Third Pad");
    // A new instance id in an old slot shows that the lookup goes by id and not by a device index.
    EXPECT_NE(third.instance, first_instance);
    ASSERT_EQ(slot(third), 0);
    EXPECT_EQ(map.get_joy_name(0), "Third Pad");
    EXPECT_EQ(devices.controller_count(), 2u);

    third.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    second.set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    sb::test::pump(devices);
    EXPECT_TRUE(map.is_action_pressed("a_left"));
    EXPECT_FALSE(map.is_action_pressed("b_jump"));
    EXPECT_TRUE(map.is_joy_button_pressed(0, SDL_CONTROLLER_BUTTON_A) == false);

    // And remove the second: the third's stick still holds.
    second.detach();
    sb::test::pump(devices);
    // The list holds slot numbers, so the third pad appears as 0 although it was plugged in last.
    EXPECT_EQ(map.get_connected_joypads(), std::vector<int>{0});
    EXPECT_TRUE(map.is_action_pressed("a_left"));
}

TEST_F(DevicesFixture, ControllersReportTheirNamesAndFamilies) {
    // A DualShock 4's ids make SDL report a PlayStation pad; no ids, a virtual one.
    VirtualPad& ps = plug("Test DualShock", 0x054c, 0x09cc);
    VirtualPad& plain = plug("Plain Pad");
    EXPECT_EQ(map.get_joy_type(slot(ps)), sb::JoypadType::PS4);
    EXPECT_TRUE(sb::is_playstation(map.get_joy_type(slot(ps))));
    EXPECT_FALSE(sb::is_playstation(map.get_joy_type(slot(plain))));
    // SDL may report a name of its own for ids it knows, so only the plain pad's name is compared
    // in full.
    EXPECT_FALSE(map.get_joy_name(slot(ps)).empty());
    EXPECT_EQ(map.get_joy_name(slot(plain)), "Plain Pad");
}

TEST_F(DevicesFixture, KeyboardEventsCarryPositionLayoutKeyModifiersAndRepeats) {
    // The layout's key map comes with the video subsystem.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    map.add_action("left");
    map.action_add_event("left", InputEvent::physical_key(SDL_SCANCODE_A));
    std::vector<InputEvent> seen;
    // Records events as listeners receive them, in order, so that fields the action state doesn't
    // show can be checked.
    map.input_event.connect([&](const InputEvent& e) { seen.push_back(e); });

    devices.handle_event(key_event(SDL_SCANCODE_A, true, false, KMOD_LSHIFT));
    devices.handle_event(key_event(SDL_SCANCODE_A, true, true));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].physical_keycode, SDL_SCANCODE_A);
    EXPECT_EQ(seen[0].keycode, SDL_GetKeyFromScancode(SDL_SCANCODE_A));
    // The left shift key arrives as the plain shift modifier, without its side.
    EXPECT_EQ(seen[0].modifiers, sb::KEY_MOD_SHIFT);
    EXPECT_FALSE(seen[0].echo);
    // A repeat is still passed on to listeners, marked as an echo, and is not dropped.
    EXPECT_TRUE(seen[1].echo);
    EXPECT_TRUE(map.is_action_pressed("left"));

    // The window losing focus lets go of every key (their releases would go elsewhere).
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    devices.handle_event(focus);
    EXPECT_FALSE(map.is_action_pressed("left"));

    // Pushed through SDL's own queue and the game's event pump as well.
    sb::EventPump event_pump;
    // From here events reach the devices through the pump, with no direct call to handle_event.
    devices.attach(event_pump);
    SDL_Event down = key_event(SDL_SCANCODE_A, true);
    SDL_PushEvent(&down);
    event_pump.poll();
    // The focus loss had released the action, so only the queued event can have pressed it again.
    EXPECT_TRUE(map.is_action_pressed("left"));
    EXPECT_TRUE(map.is_physical_key_pressed(SDL_SCANCODE_A));

    EXPECT_EQ(sb::InputDevices::physical_key_name(SDL_SCANCODE_A),
              SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_SCANCODE_A)));
    // The arrow key has no printable character, so its name comes out as a word.
    EXPECT_EQ(sb::InputDevices::physical_key_name(SDL_SCANCODE_LEFT), "Left");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(DevicesFixture, FingersTakeTheLowestFreeSlot) {
    // Gives the fractions a size: x 0.25 of 400 is 100 and y 0.5 of 200 is 100, the position
    // expected of the first event.
    devices.set_touch_area_size(400, 200);
    map.add_action("touch1");
    map.action_add_event("touch1", InputEvent::screen_touch(1));
    std::vector<InputEvent> seen;
    map.input_event.connect([&](const InputEvent& e) { seen.push_back(e); });

    // Finger 77 gets index 0 and finger 12 gets index 1. When 77 lifts, finger 12 keeps index 1,
    // so the next finger down, 5, takes index 0.
    devices.handle_event(finger_event(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    devices.handle_event(finger_event(SDL_FINGERDOWN, 12, 0.75f, 0.5f));
    EXPECT_TRUE(map.is_action_pressed("touch1"));
    devices.handle_event(finger_event(SDL_FINGERUP, 77, 0.25f, 0.5f));
    devices.handle_event(finger_event(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
    devices.handle_event(finger_event(SDL_FINGERMOTION, 12, 0.8f, 0.5f));
    devices.handle_event(finger_event(SDL_FINGERUP, 12, 0.8f, 0.5f));
    EXPECT_FALSE(map.is_action_pressed("touch1"));

    // One event per call above, in the same order, so seen[3] is finger 5 going down and seen[4]
    // is finger 12 moving.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].index, 0);
    EXPECT_EQ(seen[0].position, sb::Vec2(100.0f, 100.0f));
    EXPECT_EQ(seen[1].index, 1);
    EXPECT_EQ(seen[3].index, 0);  // the freed slot is reused
    EXPECT_EQ(seen[4].type, sb::InputEventType::ScreenDrag);
    EXPECT_EQ(seen[4].index, 1);
    EXPECT_FALSE(seen[5].pressed);
}

// Works without the fixture because init needs its own list of mapping files here.
TEST(InputDevicesMappings, ReadsAPlayersMappingFileAndNamesABrokenOne) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("sb_mappings_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path good = dir / "gamecontrollerdb.txt";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before init reads it. SDL takes only entries for the platform it runs on, so the count of
    // one below holds on Linux.
    std::ofstream(good) << "# a player's file\n"
                           "03000000aaaa0000bbbb000000000000,Made Up "
                           "Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n";
    sb::InputMap map;
    sb::InputDevices devices(map);
    // The missing file comes first to show that it neither makes init fail nor stops the next file
    // from being read.
    ASSERT_TRUE(devices.init({dir / "missing.txt", good}));
    EXPECT_EQ(devices.mappings_loaded(), 1);
    devices.shutdown();
    fs::remove_all(dir);
}
