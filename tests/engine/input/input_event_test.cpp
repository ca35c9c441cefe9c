/*
 * Checks how input events are written to JSON, read back and reduced to bindings. to_json and
 * from_json must agree on each kind that can be bound, and from_json returns no event for input it
 * cannot accept, without throwing. as_binding strips a live event down to what identifies the
 * control, which is the form that gets stored.
 */
#include <gtest/gtest.h>

#include "engine/input/input_event.hpp"

using sb::InputEvent;
using json = nlohmann::ordered_json;

TEST(InputEventJson, EveryBindableKindComesBackAsItWent) {
    const InputEvent events[] = {
        InputEvent::key(97, 4),
        InputEvent::key(13, 40, true, sb::KEY_MOD_ALT),
        InputEvent::physical_key(80),
        InputEvent::joypad_button(-1, 9),
        InputEvent::joypad_button(2, 0),
        InputEvent::joypad_motion(-1, 0, -1.0f),
        InputEvent::joypad_motion(1, 5, 1.0f),
        InputEvent::screen_touch(3),
    };
    for (const InputEvent& e : events) {
        json stored = e.to_json();
        // Goes through text and not just the JSON object, so number formatting and parsing are
        // covered too.
        auto back = InputEvent::from_json(json::parse(stored.dump()));
        ASSERT_TRUE(back.has_value()) << stored.dump();
        EXPECT_TRUE(back->same_binding(e)) << stored.dump();
        // Writing the result again catches a field that same_binding does not compare.
        EXPECT_EQ(back->to_json(), stored);
    }
}

TEST(InputEventJson, WritesTheAgreedFieldNames) {
    // Field order matters in these comparisons, which is why json is the ordered variant.
    // Modifiers are left out when there are none.
    EXPECT_EQ(InputEvent::key(97, 4).to_json().dump(),
              R"({"type":"key","keycode":97,"physical_keycode":4})");
    EXPECT_EQ(InputEvent::joypad_button(-1, 4).to_json().dump(),
              R"({"type":"joypad_button","device":-1,"button_index":4})");
    // Only the direction of an axis is stored, so -0.7 is written as -1.0.
    EXPECT_EQ(InputEvent::joypad_motion(0, 2, -0.7f).to_json().dump(),
              R"({"type":"joypad_motion","device":0,"axis":2,"axis_value":-1.0})");
    EXPECT_EQ(InputEvent::screen_touch(1).to_json().dump(), R"({"type":"screen_touch","index":1})");
}

TEST(InputEventJson, RejectsUnknownKindsAndDamagedFields) {
    // Some rows parse as JSON and have the right types but still make no sense: a key with both
    // codes 0 names no key, 1e30 and 18446744073709551615 do not fit an int, device -2 lies below
    // the -1 that is accepted elsewhere, and an axis value of 0 has no direction.
    const char* broken[] = {
        R"(null)",
        R"([1,2])",
        R"({})",
        R"({"type":5})",
        R"({"type":"mouse_button","button_index":1})",
        R"({"type":"key","keycode":"a","physical_keycode":4})",
        R"({"type":"key","keycode":97})",
        R"({"type":"key","keycode":0,"physical_keycode":0})",
        R"({"type":"key","keycode":97,"physical_keycode":4.5})",
        R"({"type":"key","keycode":97,"physical_keycode":100000})",
        R"({"type":"key","keycode":97,"physical_keycode":4,"modifiers":true})",
        R"({"type":"key","keycode":1e30,"physical_keycode":4})",
        R"({"type":"key","keycode":18446744073709551615,"physical_keycode":4})",
        R"({"type":"joypad_button","device":-2,"button_index":0})",
        R"({"type":"joypad_button","device":0,"button_index":-1})",
        R"({"type":"joypad_button","device":true,"button_index":0})",
        R"({"type":"joypad_motion","device":0,"axis":1,"axis_value":0})",
        R"({"type":"joypad_motion","device":0,"axis":1,"axis_value":"1"})",
        R"({"type":"joypad_motion","device":0,"axis":99,"axis_value":1})",
        R"({"type":"screen_touch","index":-1})",
    };
    for (const char* text : broken)
        EXPECT_FALSE(InputEvent::from_json(json::parse(text)).has_value()) << text;
}

TEST(InputEventJson, AxisDirectionIsKeptAsASign) {
    // The reader reduces the value itself, so a stored -0.25 also comes back as -1.
    auto e = InputEvent::from_json(
        json::parse(R"({"type":"joypad_motion","device":0,"axis":1,"axis_value":-0.25})"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->axis_value, -1.0f);
}

TEST(InputEventBinding, ACapturedEventBindsTheKeyAloneAndTheAxisDirection) {
    // Shift, Ctrl and the echo flag belong to the moment of the press and must not end up in the
    // binding.
    InputEvent pressed = InputEvent::key(122, 26, true, sb::KEY_MOD_SHIFT | sb::KEY_MOD_CTRL);
    pressed.echo = true;
    EXPECT_EQ(pressed.as_binding().to_json(), InputEvent::key(122, 26).to_json());
    EXPECT_EQ(InputEvent::joypad_motion(1, 3, -0.62f).as_binding().to_json(),
              InputEvent::joypad_motion(1, 3, -1.0f).to_json());
    // A drag is turned into a touch, which is a kind that can be stored.
    EXPECT_EQ(InputEvent::screen_drag(2, {5, 5}).as_binding().type,
              sb::InputEventType::ScreenTouch);
}
