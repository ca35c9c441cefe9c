/*
 * Feeds input events into an InputMap and checks the action states it derives. TreeFixture takes
 * the map from a SceneTree, whose frames and fixed steps decide how long a press counts as "just"
 * pressed, and its Probe records what nodes see in each update. MapFixture has no tree: it uses a
 * map of its own with a clock moved by hand, for the rules on bindings, dead zones, controllers
 * and modifiers. In both, events go in first and the state is read afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"

using sb::InputEvent;
using sb::InputMap;

namespace {

constexpr int SC_A = 4, SC_D = 7, SC_RETURN = 40;

// The key code is the scancode plus 1000, so SC_A gives 1004. The two codes never match by
// accident, and a lookup using the wrong one fails.
InputEvent key_down(int scancode, int mods = 0) {
    return InputEvent::key(1000 + scancode, scancode, true, mods);
}
InputEvent key_up(int scancode) {
    return InputEvent::key(1000 + scancode, scancode, false);
}

// Records, for one action, what the per-frame and the fixed-step updates saw.
class Probe : public sb::Node {
  public:
    // Keeps a reference, so the map has to live as long as the probe is updated.
    explicit Probe(InputMap& map) : map_(map) {}
    std::vector<bool> frame_just, step_just, step_released, step_pressed;

  protected:
    // Adds one entry per frame, so the length of frame_just also tells how many frames ran; the
    // step vectors do the same for fixed steps.
    void process(double) override { frame_just.push_back(map_.is_action_just_pressed("jump")); }
    void physics_process(double) override {
        step_just.push_back(map_.is_action_just_pressed("jump"));
        step_released.push_back(map_.is_action_just_released("jump"));
        step_pressed.push_back(map_.is_action_pressed("jump"));
    }

  private:
    InputMap& map_;
};

struct TreeFixture : ::testing::Test {
    sb::SceneTree tree;
    // Must stay below tree, since members are initialised in order and the map is obtained from
    // the tree.
    InputMap& map = InputMap::of(tree);
    Probe* probe = nullptr;
    void SetUp() override {
        map.add_action("jump");
        map.action_add_event("jump", InputEvent::physical_key(SC_A));
        probe = tree.root()->add<Probe>(map);
    }
};

}  // namespace

TEST_F(TreeFixture, APressBeforeTheFrameIsSeenByThatFramesStepAndByItsUpdateOnce) {
    map.parse_input_event(key_down(SC_A));
    tree.iteration(sb::SceneTree::PHYSICS_DELTA * 2);  // two steps this frame
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    // The first two entries come from the first frame: its first step sees the press as new, its
    // second does not.
    EXPECT_EQ(probe->step_just, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(probe->frame_just, (std::vector<bool>{true, false}));
}

TEST_F(TreeFixture, AFrameWithoutStepsHandsThePressToTheNextStep) {
    map.parse_input_event(key_down(SC_A));
    tree.iteration(sb::SceneTree::PHYSICS_DELTA / 4);  // no step yet
    tree.iteration(sb::SceneTree::PHYSICS_DELTA / 4);
    EXPECT_TRUE(probe->step_just.empty());
    tree.iteration(sb::SceneTree::PHYSICS_DELTA / 2);  // the accumulator fills: one step
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(probe->step_just, (std::vector<bool>{true, false}));
    // Four frames but just two steps. The first frame update sees the press at once, while the
    // first step, three frames in, still gets it as new.
    EXPECT_EQ(probe->frame_just, (std::vector<bool>{true, false, false, false}));
}

TEST_F(TreeFixture, ATapBetweenTwoStepsIsStillAJustPressInTheNextStep) {
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    map.parse_input_event(key_down(SC_A));
    map.parse_input_event(key_up(SC_A));
    // Both events arrived before this step, so it sees the action as just pressed and just
    // released, yet no longer held.
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(probe->step_just, (std::vector<bool>{false, true}));
    EXPECT_EQ(probe->step_released, (std::vector<bool>{false, true}));
    EXPECT_EQ(probe->step_pressed, (std::vector<bool>{false, false}));
}

TEST_F(TreeFixture, PressFromCodeInsideAStepIsSeenByLaterNodesOfThatStepAndTheFrame) {
    struct Presser : sb::Node {
        InputMap* map = nullptr;
        void physics_process(double) override {
            // Presses in the first step only; the second step must then see the action as held,
            // not as new.
            if (!done) map->action_press("jump");
            done = true;
        }
        bool done = false;
    };
    // The presser runs before the probe (added first).
    auto presser = std::make_unique<Presser>();
    presser->map = &map;
    tree.root()->add_child(std::move(presser));
    // SetUp has already added the probe as child 0, so the presser arrives as child 1 and has to
    // be moved to the front to run first.
    tree.root()->move_child(tree.root()->child(1), 0);
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(probe->step_just, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe->frame_just, (std::vector<bool>{true, false}));
    // A press from code lasts until it is released, and nothing releases it here.
    EXPECT_TRUE(map.is_action_pressed("jump"));
}

struct MapFixture : ::testing::Test {
    InputMap map;
    uint64_t frame = 0;
    // Moves the clock on by hand, so that a press made before the call no longer counts as new
    // after it.
    void next_frame() {
        ++frame;
        map.set_manual_clock(frame, frame, false);
    }
    void SetUp() override {
        // The second argument is the dead zone, which the axis tests below rely on.
        map.add_action("left", 0.3f);
        map.add_action("right", 0.3f);
        map.add_action("jump");
        map.add_action("toggle");
        map.action_add_event("left", InputEvent::physical_key(SC_A));
        // Device -1 accepts any controller, and the sign of the value picks the direction, so left
        // and right share axis 0.
        map.action_add_event("left", InputEvent::joypad_motion(-1, 0, -1.0f));
        map.action_add_event("right", InputEvent::physical_key(SC_D));
        map.action_add_event("right", InputEvent::joypad_motion(-1, 0, 1.0f));
        map.action_add_event("jump", InputEvent::joypad_button(-1, 9));
        map.action_add_event("jump", InputEvent::joypad_motion(1, 4, 1.0f));  // second pad only
        map.action_add_event("toggle", InputEvent::physical_key(SC_RETURN, true, sb::KEY_MOD_ALT));
        map.joy_connected(0, "pad zero", sb::JoypadType::XboxOne);
        map.joy_connected(1, "pad one", sb::JoypadType::PS4);
    }
};

TEST_F(MapFixture, AnActionStaysPressedWhileAnyOfItsBindingsHoldsIt) {
    map.parse_input_event(key_down(SC_A));
    map.parse_input_event(InputEvent::joypad_motion(0, 0, -0.9f));
    // The key and the stick now both hold left, each as a source of its own.
    next_frame();
    map.parse_input_event(key_up(SC_A));
    EXPECT_TRUE(map.is_action_pressed("left"));
    EXPECT_FALSE(map.is_action_just_released("left"));
    // 0.1 lies inside the dead zone of 0.3, so the stick lets go, and with it the last source.
    map.parse_input_event(InputEvent::joypad_motion(0, 0, -0.1f));
    EXPECT_FALSE(map.is_action_pressed("left"));
    EXPECT_TRUE(map.is_action_just_released("left"));
}

TEST_F(MapFixture, AxisCrossesDeadZoneAndSwapsDirection) {
    struct Case {
        float value;
        bool left, right;
        float left_strength;
    };
    // Strength is the part beyond the dead zone, scaled to 0..1: for -0.65 it is (0.65 - 0.3) / (1
    // - 0.3) = 0.5. Exactly -0.3 counts as pressed with strength 0.
    const Case cases[] = {
        {-0.2f, false, false, 0.0f}, {-0.3f, true, false, 0.0f}, {-0.65f, true, false, 0.5f},
        {-1.0f, true, false, 1.0f},  {0.8f, false, true, 0.0f},  {0.0f, false, false, 0.0f},
        {-5.0f, true, false, 1.0f},  // out of range reads as full
    };
    // The rows share one map, so each starts from the one before. Going from -1.0 straight to 0.8
    // has to release left and press right in a single event.
    for (const Case& c : cases) {
        map.parse_input_event(InputEvent::joypad_motion(0, 0, c.value));
        EXPECT_EQ(map.is_action_pressed("left"), c.left) << c.value;
        EXPECT_EQ(map.is_action_pressed("right"), c.right) << c.value;
        EXPECT_NEAR(map.get_action_strength("left"), c.left_strength, 1e-5) << c.value;
    }
    // The last row sent -5, and the raw axis reading is clamped as well.
    EXPECT_NEAR(map.get_joy_axis(0, 0), -1.0f, 1e-6);
}

TEST_F(MapFixture, BindingsForOneControllerIgnoreTheOthers) {
    // The binding for axis 4 names device 1, so the same movement on device 0 must not count.
    map.parse_input_event(InputEvent::joypad_motion(0, 4, 1.0f));
    EXPECT_FALSE(map.is_action_pressed("jump"));
    map.parse_input_event(InputEvent::joypad_motion(1, 4, 1.0f));
    EXPECT_TRUE(map.is_action_pressed("jump"));
}

TEST_F(MapFixture, UnpluggingAControllerReleasesOnlyWhatItHeld) {
    // Sets up two holders for each action: jump has a button on pad 0 and an axis on pad 1, right
    // has a key and an axis on pad 0. Pulling pad 0 must remove just its own share of both.
    map.parse_input_event(InputEvent::joypad_button(0, 9, true));
    map.parse_input_event(InputEvent::joypad_motion(1, 4, 1.0f));
    map.parse_input_event(key_down(SC_D));
    map.parse_input_event(InputEvent::joypad_motion(0, 0, 1.0f));
    map.joy_disconnected(0);
    EXPECT_TRUE(map.is_action_pressed("jump"));   // still held by pad one's trigger
    EXPECT_TRUE(map.is_action_pressed("right"));  // still held by the key
    EXPECT_EQ(map.get_connected_joypads(), std::vector<int>{1});
    map.parse_input_event(key_up(SC_D));
    EXPECT_FALSE(map.is_action_pressed("right"));
    // Disconnecting takes the place of the release event that an unplugged pad can no longer send.
    map.joy_disconnected(1);
    EXPECT_FALSE(map.is_action_pressed("jump"));
}

TEST_F(MapFixture, ModifierBindingsNeedTheModifierButReleaseWithoutIt) {
    map.parse_input_event(key_down(SC_RETURN));
    EXPECT_FALSE(map.is_action_pressed("toggle"));
    map.parse_input_event(key_up(SC_RETURN));
    // Shift is extra here: the binding asks for Alt to be held and does not mind other modifiers.
    map.parse_input_event(key_down(SC_RETURN, sb::KEY_MOD_ALT | sb::KEY_MOD_SHIFT));
    EXPECT_TRUE(map.is_action_pressed("toggle"));
    map.parse_input_event(key_up(SC_RETURN));  // alt already let go
    EXPECT_FALSE(map.is_action_pressed("toggle"));
    // A binding without modifiers takes the key whatever else is held.
    map.parse_input_event(key_down(SC_A, sb::KEY_MOD_CTRL));
    EXPECT_TRUE(map.is_action_pressed("left"));
}

TEST_F(MapFixture, PhysicalBindingsFollowThePositionLayoutBindingsTheKey) {
    map.add_action("layout");
    // A binding with physical code 0 goes by the key code, whereas physical_key bindings go by the
    // position.
    map.action_add_event("layout", InputEvent::key('z', 0));
    // The key in the A position on a layout where it types "q".
    map.parse_input_event(InputEvent::key('q', SC_A, true));
    EXPECT_TRUE(map.is_action_pressed("left"));
    EXPECT_FALSE(map.is_action_pressed("layout"));
    // The same event carries position 26, which no binding uses, so the match comes from the key
    // code alone.
    map.parse_input_event(InputEvent::key('z', 26, true));
    EXPECT_TRUE(map.is_action_pressed("layout"));
    map.parse_input_event(InputEvent::key('z', 26, false));
    EXPECT_FALSE(map.is_action_pressed("layout"));
}

TEST_F(MapFixture, CodeReleasesLetGoOnlyOfCodePresses) {
    map.parse_input_event(key_down(SC_A));
    map.action_press("left");
    // A code press is a source of its own beside the key, so releasing it leaves the key's hold in
    // place.
    map.action_release("left");
    EXPECT_TRUE(map.is_action_pressed("left"));
    // The strength given by code is used as it is: 0.25 is below the dead zone of 0.3 and still
    // counts. The axis is right minus left, here 0.25 - 1.0 = -0.75.
    map.action_press("right", 0.25f);
    EXPECT_FLOAT_EQ(map.get_axis("left", "right"), 0.25f - 1.0f);
    // Drops the key's hold too, although no key-up event has arrived.
    map.action_release_all_sources("left");
    EXPECT_FALSE(map.is_action_pressed("left"));
    map.action_press("nothing");  // unknown actions are ignored
    EXPECT_FALSE(map.is_action_pressed("nothing"));
}

TEST_F(MapFixture, EchoesAndHeldAxesAreNotFreshPresses) {
    map.parse_input_event(key_down(SC_A));
    EXPECT_TRUE(map.was_pressed_by_last_event("left"));
    InputEvent echo = key_down(SC_A);
    echo.echo = true;
    map.parse_input_event(echo);
    EXPECT_FALSE(map.was_pressed_by_last_event("left"));
    EXPECT_FALSE(map.event_is_action_pressed(echo, "left"));
    // The third argument lets echoes count as presses.
    EXPECT_TRUE(map.event_is_action_pressed(echo, "left", true));

    map.parse_input_event(InputEvent::joypad_motion(0, 0, 0.5f));
    EXPECT_TRUE(map.was_pressed_by_last_event("right"));
    // The stick was already past the dead zone at 0.5, so moving on to 0.6 is no new press.
    map.parse_input_event(InputEvent::joypad_motion(0, 0, 0.6f));
    EXPECT_FALSE(map.was_pressed_by_last_event("right"));
    // This question looks at the event alone, not at what was held before, so 0.6 counts as
    // pressed again.
    EXPECT_TRUE(map.event_is_action_pressed(InputEvent::joypad_motion(0, 0, 0.6f), "right"));
    // An axis event belongs to the action even inside the dead zone; it just does not press it.
    EXPECT_TRUE(map.event_is_action(InputEvent::joypad_motion(0, 0, 0.1f), "right"));
    EXPECT_FALSE(map.event_is_action_pressed(InputEvent::joypad_motion(0, 0, 0.1f), "right"));
}

TEST_F(MapFixture, AnIgnoredAxisPressesNothingUntilItsControllerIsReplaced) {
    map.parse_input_event(InputEvent::joypad_motion(0, 0, -1.0f));
    // Ignoring an axis also releases what it is holding at that moment.
    map.set_joy_axis_ignored(0, 0, true);
    EXPECT_FALSE(map.is_action_pressed("left"));
    map.parse_input_event(InputEvent::joypad_motion(0, 0, 1.0f));
    EXPECT_FALSE(map.is_action_pressed("right"));
    EXPECT_FLOAT_EQ(map.get_joy_axis(0, 0), 1.0f);  // still readable
    map.parse_input_event(InputEvent::joypad_motion(1, 0, 1.0f));
    EXPECT_TRUE(map.is_action_pressed("right"));  // the other pad steers
    // The serial tells apart two connections that use the same device number, and a new connection
    // starts with no ignored axes.
    uint64_t serial = map.get_joy_connection_serial(0);
    map.joy_disconnected(0);
    map.joy_connected(0, "new pad", sb::JoypadType::Xbox360);
    EXPECT_NE(map.get_joy_connection_serial(0), serial);
    EXPECT_FALSE(map.is_joy_axis_ignored(0, 0));
}

TEST_F(MapFixture, BindingListsKeepOrderAndRefuseDuplicates) {
    // Refused as a duplicate: axis bindings compare by direction, so -0.5 equals the -1.0 added in
    // SetUp.
    EXPECT_FALSE(map.action_add_event("left", InputEvent::joypad_motion(-1, 0, -0.5f)));
    // Mouse buttons cannot be bound to an action.
    EXPECT_FALSE(map.action_add_event("left", InputEvent::mouse_button(1)));
    // Replaces the whole list. The third entry repeats the first and is dropped, which leaves two
    // in the order given.
    map.action_set_events("jump", {InputEvent::joypad_button(-1, 0), InputEvent::physical_key(44),
                                   InputEvent::joypad_button(-1, 0)});
    const auto& events = map.action_get_events("jump");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].button_index, 0);
    EXPECT_EQ(events[1].physical_keycode, 44);
    // An unknown action yields an empty list, not an error.
    EXPECT_TRUE(map.action_get_events("missing").empty());
    map.erase_action("left");
    EXPECT_FALSE(map.has_action("left"));
    EXPECT_EQ(map.get_actions(), (std::vector<std::string>{"right", "jump", "toggle"}));
    // Erasing left must not disturb the bindings of the actions added after it.
    map.parse_input_event(key_down(SC_D));
    EXPECT_TRUE(map.is_action_pressed("right"));
}
