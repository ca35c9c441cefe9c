// The controls menu on the real main scene: rebinding with key and controller events, what the
// rows show, the reset of one page, and what reaches the settings and the next start.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/timer.hpp"
#include "tests/game/input/input_test_fakes.hpp"
#include "tests/game/menus/controls_test_support.hpp"

namespace sb::game::testing {
namespace {

using Entries = std::vector<sb::InputEvent>;

using Screen = sb::game::ControlsMenu;
// The fixture gives the suite its name and hides the game's class of the same name in this
// namespace. The alias Screen, taken above, is how the tests reach the menu class and its page
// constants.
class ControlsMenu : public ControlsWorld {};

// Compares pairwise, so order counts: the same bindings listed in another order are not equal.
bool same_bindings(const Entries& a, const Entries& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].same_binding(b[i])) return false;
    return true;
}

// Keeps the order of default_bindings, so the result can be compared directly with bindings_of,
// which filters the live map in the same way.
Entries defaults_of(const std::string& action, bool keys) {
    Entries out;
    for (const sb::InputEvent& e : GeneralInputController::default_bindings(action))
        if (keys ? e.is_key() : e.is_joypad()) out.push_back(e);
    return out;
}

TEST_F(ControlsMenu, ARemappedJumpKeyJumpsTheLeftHeirAndIsKeptAfterARestart) {
    // Removed first, so the true read back from the settings below must have been written during
    // this test.
    main->save_load->delete_settings("keyboard_test");
    open_controls();
    ASSERT_NE(controls(), nullptr);
    EXPECT_EQ(controls()->page(), Screen::PAGE_KEYBOARD);
    EXPECT_EQ(controls()->row_text(1), "W");

    // Chosen with Shift held (down before the row listens): the binding is the key alone.
    key(SDL_SCANCODE_LSHIFT, true, KEY_MOD_SHIFT);
    start_rebinding(1);
    EXPECT_EQ(controls()->row_text(1), "Press now");
    press_key(SDL_SCANCODE_K, KEY_MOD_SHIFT);
    key(SDL_SCANCODE_LSHIFT, false);
    frames(1);
    EXPECT_FALSE(controls()->is_remapping());
    EXPECT_EQ(sounds->last(), "remap");
    EXPECT_EQ(controls()->row_text(1), "K");
    EXPECT_EQ(key_positions(action::UP_L), std::vector<int>{SDL_SCANCODE_K});
    // A remapping on the keyboard page replaces the key bindings alone; the controller bindings of
    // the same action stay at their defaults.
    EXPECT_TRUE(same_bindings(bindings_of(action::UP_L, false), defaults_of(action::UP_L, false)));

    Value stored = settings();
    EXPECT_EQ(stored["keyboard_test"], true);
    EXPECT_EQ(stored["controls_bools"]["keyboard_controls_overwitten"], true);
    EXPECT_EQ(stored["controls_bools"]["controller_controls_overwitten"], false);
    ASSERT_TRUE(stored["controls"]["up_l"].is_array());
    // Shift was down when K was taken. A stored modifier would tie the jump to Shift, and the
    // plain K pressed below would do nothing.
    EXPECT_FALSE(stored["controls"]["up_l"][0].contains("modifiers"));

    // Play: K without Shift jumps the left heir, W no longer does.
    play_tutorial();
    frames(40);
    PlayerChara* left = left_heir();
    ASSERT_NE(left, nullptr);
    key(SDL_SCANCODE_W, true);
    frames(3);
    // Upward velocity is negative, so a heir that stands or falls reads zero or more, and a jump
    // reads below zero.
    EXPECT_GE(left->velocity.y, 0.0f) << "W still jumps";
    key(SDL_SCANCODE_W, false);
    frames(3);
    key(SDL_SCANCODE_K, true);
    frames(3);
    EXPECT_LT(left->velocity.y, 0.0f) << "K does not jump";
    key(SDL_SCANCODE_K, false);
    frames(2);

    // The next start restores it.
    sb::SceneTree next;
    // A second tree has an input map of its own, so the K found there was loaded from the settings
    // and not left over from the first tree.
    MainScene* restarted = build_main_scene(next, config);
    ASSERT_NE(restarted, nullptr);
    for (int i = 0; i < 3; ++i) next.iteration(sb::SceneTree::PHYSICS_DELTA);
    std::vector<int> keys;
    for (const sb::InputEvent& e : sb::InputMap::of(next).action_get_events(action::UP_L))
        if (e.is_key()) keys.push_back(e.physical_keycode);
    EXPECT_EQ(keys, std::vector<int>{SDL_SCANCODE_K});
}

// Each case gets the fixture by reference and drives it through the public helpers of
// ControlsWorld. The loop opens the menu and restores the default bindings before a case runs, so
// the cases do not depend on each other's keys.
TEST_F(ControlsMenu, RebindingRules) {
    struct Case {
        const char* name;
        std::function<void(ControlsMenu&)> run;
    };
    const Case cases[] = {
        {"a key within 0.1 s of confirming is not taken",
         [](ControlsMenu& t) {
             // Uses confirm and not start_rebinding, which would wait until the row listens. J
             // therefore arrives inside the 0.1 s and is ignored; six more frames at 60 a second
             // pass that limit, and K is taken.
             t.confirm(controls_menu_entries::FIRST_BINDING);  // left_l
             t.press_key(SDL_SCANCODE_J);
             t.frames(6);
             EXPECT_TRUE(t.controls()->is_remapping());
             EXPECT_EQ(t.key_positions(action::LEFT_L), std::vector<int>{SDL_SCANCODE_A});
             t.press_key(SDL_SCANCODE_K);
             EXPECT_EQ(t.key_positions(action::LEFT_L), std::vector<int>{SDL_SCANCODE_K});
         }},
        {"two seconds without input keep the binding, with the back sound",
         [](ControlsMenu& t) {
             t.start_rebinding(0);
             // 120 frames are the two seconds; one more carries the row past the limit.
             t.frames(121);
             EXPECT_FALSE(t.controls()->is_remapping());
             EXPECT_EQ(t.sounds->last(), "back");
             EXPECT_EQ(t.controls()->row_text(0), "A");
             EXPECT_EQ(t.key_positions(action::LEFT_L), std::vector<int>{SDL_SCANCODE_A});
         }},
        {"a controller button on the keyboard page is no choice",
         [](ControlsMenu& t) {
             t.start_rebinding(0);
             t.press_pad_button(0, SDL_CONTROLLER_BUTTON_Y);
             EXPECT_TRUE(t.controls()->is_remapping());
             EXPECT_TRUE(same_bindings(t.bindings_of(action::LEFT_L, false),
                                       defaults_of(action::LEFT_L, false)));
         }},
        {"the keys of reset and pause are refused for a heir",
         [](ControlsMenu& t) {
             t.start_rebinding(2);  // right_l
             // A refused key does not end the remapping. The row goes on listening after R and P,
             // which is why L can still be taken without confirming again.
             t.press_key(SDL_SCANCODE_R);
             EXPECT_EQ(t.sounds->last(), "invalid");
             t.press_key(SDL_SCANCODE_P);
             EXPECT_TRUE(t.controls()->is_remapping());
             EXPECT_EQ(t.key_positions(action::RIGHT_L), std::vector<int>{SDL_SCANCODE_D});
             t.press_key(SDL_SCANCODE_L);
             EXPECT_EQ(t.key_positions(action::RIGHT_L), std::vector<int>{SDL_SCANCODE_L});
         }},
        {"a key shared by left_l and reset is marked on both rows and drives both",
         [](ControlsMenu& t) {
             // The refusal works one way: a heir cannot take the key of reset, but reset can take
             // a heir's key. The conflict is then marked on the rows instead of being prevented.
             t.start_rebinding(6);  // reset
             t.press_key(SDL_SCANCODE_A);
             EXPECT_EQ(t.controls()->row_text(0), "(!) A");
             EXPECT_EQ(t.controls()->row_text(6), "(!) A");
             EXPECT_TRUE(t.controls()->row_conflicts(0));
             EXPECT_FALSE(t.controls()->row_conflicts(1));
             t.key(SDL_SCANCODE_A, true);
             EXPECT_TRUE(t.input().is_action_pressed(action::LEFT_L));
             EXPECT_TRUE(t.input().is_action_pressed(action::RESET));
             t.key(SDL_SCANCODE_A, false);
         }},
        {"the controller page lists every controller binding",
         [](ControlsMenu& t) {
             t.to_controller_page();
             EXPECT_EQ(t.controls()->row_text(1), "LB / LT / Up");
             EXPECT_EQ(t.controls()->row_text(7), "Menu");
             // The key test is for the keyboard page. From the controller page the option answers
             // with the invalid sound and the menu stays open.
             t.confirm(controls_menu_entries::TEST);
             EXPECT_EQ(t.sounds->last(), "invalid");
             EXPECT_EQ(t.menus->current_menu(), t.controls());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the overwritten flags that an earlier case may have stored, before the menu opens
        // again.
        main->save_load->save_settings("controls_bools", Value::object());
        press_key(SDL_SCANCODE_LCTRL);  // the keyboard is the device in use: its page opens
        open_controls();
        ASSERT_NE(controls(), nullptr);
        // Every case starts from the defaults.
        GeneralInputController::apply_default_bindings(input());
        // The defaults were put into the input map directly, without going through the menu, so
        // the menu is initialized again to match them.
        controls()->initialize();
        c.run(*this);
        frames(8);
    }
}

// Both pages are remapped first, K for the keyboard and Y for the controller, and then one is
// reset. The other must keep its binding, its flag and its stored entry.
TEST_F(ControlsMenu, ResettingAPageKeepsTheOtherPage) {
    struct Case {
        const char* name;
        int page;
    };
    const Case cases[] = {{"keyboard page", Screen::PAGE_KEYBOARD},
                          {"controller page", Screen::PAGE_CONTROLLER}};
    input().joy_connected(0, "Xbox 360 Controller", sb::JoypadType::Xbox360);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press_key(SDL_SCANCODE_LCTRL);
        open_controls();
        GeneralInputController::apply_default_bindings(input());
        ASSERT_EQ(controls()->page(), Screen::PAGE_KEYBOARD);
        start_rebinding(1);
        press_key(SDL_SCANCODE_K);
        frames(8);
        to_controller_page();
        start_rebinding(1);
        press_pad_button(0, SDL_CONTROLLER_BUTTON_Y);
        frames(8);
        EXPECT_EQ(controls()->row_text(1), "(!) Y");  // up_r's default button too
        ASSERT_EQ(bindings_of(action::UP_L, false).size(), 1u);
        EXPECT_EQ(bindings_of(action::UP_L, false)[0].device, 0);

        // The controller remapping left the menu on the controller page, so the keyboard case
        // steps back to the left before it resets.
        if (c.page == Screen::PAGE_KEYBOARD) {
            controls()->options->select_option(controls_menu_entries::PAGE_ROW);
            frames(1);
            tap("ui_left");
        }
        ASSERT_EQ(controls()->page(), c.page);
        confirm(controls_menu_entries::DEFAULTS);
        const bool keyboard = c.page == Screen::PAGE_KEYBOARD;
        // Resetting the keyboard page brings W back; resetting the controller page leaves the
        // remapped K.
        EXPECT_EQ(key_positions(action::UP_L),
                  std::vector<int>{keyboard ? SDL_SCANCODE_W : SDL_SCANCODE_K});
        const Entries pad = bindings_of(action::UP_L, false);
        if (keyboard) {
            ASSERT_EQ(pad.size(), 1u);
            EXPECT_EQ(pad[0].button_index, SDL_CONTROLLER_BUTTON_Y);
        } else {
            EXPECT_TRUE(same_bindings(pad, defaults_of(action::UP_L, false)));
        }
        // The flag of the page that was reset goes down and the other stays up: after a keyboard
        // reset the keyboard flag is false and the controller flag true.
        EXPECT_EQ(controls()->keyboard_controls_overwitten(), !keyboard);
        EXPECT_EQ(controls()->controller_controls_overwitten(), keyboard);
        // Stored at once: the reset is there even if the game closes now.
        Value stored = settings();
        EXPECT_EQ(stored["controls_bools"]["keyboard_controls_overwitten"], !keyboard);
        EXPECT_EQ(stored["controls"]["up_l"],
                  main->general_input_controller->get_bindings_to_store()["up_l"]);
    }
}

// The tracker's guard against stuck axes holds while a row listens.
TEST(ControlsMenuFaultyAxis, AStuckTriggerIsNotCapturedButAButtonIs) {
    Global::reinit({false, false});
    sb::SceneTree tree;
    sb::InputMap& map = sb::InputMap::of(tree);
    map.joy_connected(0, "Xbox 360 Controller", sb::JoypadType::Xbox360);
    // Sent before the tracker exists and not released, so axis 4 of device 0 already reads 0.8
    // when the tracker makes its check.
    map.parse_input_event(sb::InputEvent::joypad_motion(0, 4, 0.8f));
    test::FakeSettings store;
    auto timer = std::make_unique<sb::Timer>("FaultyJoystickTimer");
    timer->wait_time = 1.0;
    timer->autostart = true;
    // The tree owns the timer and the tracker gets a handle to it, so the timer is added first.
    sb::Timer* check = tree.root()->add_child_typed(std::move(timer));
    auto node = std::make_unique<GeneralInputController>();
    node->save_load = store.access();
    node->faulty_joystick_timer = sb::Handle<sb::Timer>(check);
    GeneralInputController* tracker = tree.root()->add_child_typed(std::move(node));
    auto frames = [&tree](int n) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    };
    // 70 frames are about 1.17 s, enough for the 1 s timer to fire and the stuck axis to be listed
    // as disabled.
    frames(70);
    ASSERT_EQ(tracker->disabled_axes(), (std::vector<std::pair<int, int>>{{0, 4}}));

    auto* menu = tree.root()->add<Screen>();
    menu->general_input_controller = sb::Handle<GeneralInputController>(tracker);
    frames(2);
    menu->increase("<", controls_menu_entries::PAGE_ROW);
    ASSERT_EQ(menu->page(), Screen::PAGE_CONTROLLER);
    menu->accept_option("row", controls_menu_entries::FIRST_BINDING + 1);  // up_l
    // Seven frames pass the 0.1 s during which a freshly confirmed row does not listen yet.
    frames(7);
    ASSERT_TRUE(menu->is_listening());
    const Entries before = map.action_get_events(action::UP_L);
    // The value falls to 0 and rises to 0.9, as in a full release and a new pull. An axis that is
    // already disabled must not be captured even then.
    for (float value : {0.8f, 0.0f, 0.9f}) {
        map.parse_input_event(sb::InputEvent::joypad_motion(0, 4, value));
        frames(1);
    }
    EXPECT_TRUE(menu->is_remapping());
    EXPECT_TRUE(same_bindings(map.action_get_events(action::UP_L), before));
    // The button comes from the same device as the stuck trigger, which shows that the guard shuts
    // out the axis and not the whole controller.
    map.parse_input_event(sb::InputEvent::joypad_button(0, SDL_CONTROLLER_BUTTON_X, true));
    frames(1);
    EXPECT_FALSE(menu->is_remapping());
    const Entries pad = [&] {
        Entries out;
        for (const sb::InputEvent& e : map.action_get_events(action::UP_L))
            if (e.is_joypad()) out.push_back(e);
        return out;
    }();
    ASSERT_EQ(pad.size(), 1u);
    EXPECT_EQ(pad[0].type, sb::InputEventType::JoypadButton);
    EXPECT_EQ(pad[0].button_index, SDL_CONTROLLER_BUTTON_X);
    // Puts back the build's own flags, since Global is shared with the tests that run afterwards.
    Global::reinit(build_flags());
}

}  // namespace
}  // namespace sb::game::testing
