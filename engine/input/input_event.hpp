// Input events: what the devices report and what actions are bound to.
//
// One plain struct for every kind keeps bindings easy to store, compare and copy. Key codes use
// SDL's numbering: `physical_keycode` is the scancode (the key's position on the board) and
// `keycode` the key of the current layout at that position. Controller numbers (`device`) are small
// slots handed out at connection, the lowest free one first; a binding with device -1 applies to
// every controller.
//
// Stored form (the settings file keeps bindings in it):
//   {"type":"key","keycode":int,"physical_keycode":int}            (+ "modifiers":int when set)
//   {"type":"joypad_button","device":int,"button_index":int}
//   {"type":"joypad_motion","device":int,"axis":int,"axis_value":-1.0 or 1.0}
//   {"type":"screen_touch","index":int}
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/math.hpp"

namespace sb {

enum class InputEventType : uint8_t {
    Key,
    JoypadButton,
    JoypadMotion,
    ScreenTouch,
    ScreenDrag,
    MouseButton,
    MouseMotion,
};

// Modifier bits of key events and key bindings.
enum KeyModifier : int {
    KEY_MOD_NONE = 0,
    KEY_MOD_SHIFT = 1,
    KEY_MOD_CTRL = 2,
    KEY_MOD_ALT = 4,
    KEY_MOD_META = 8,
};

struct InputEvent {
    static constexpr int ALL_DEVICES = -1;

    InputEventType type = InputEventType::Key;
    // Controller slot, touch device or keyboard (0); ALL_DEVICES in bindings that take any.
    int device = 0;
    // Key, button or touch going down (false: going up). Motion events leave it false.
    bool pressed = false;
    // A key held down and repeated by the system.
    bool echo = false;

    // Key: layout code, physical code (either may be 0 in a binding), modifiers held. A binding
    // with modifiers needs them held; one without matches the key whatever else is held.
    int keycode = 0;
    int physical_keycode = 0;
    int modifiers = KEY_MOD_NONE;

    // Controller or mouse button.
    int button_index = 0;

    // Controller axis: 0 left x, 1 left y, 2 right x, 3 right y, 4 left trigger, 5 right trigger.
    // Events carry -1..1 (triggers 0..1); bindings carry the direction, -1 or 1.
    int axis = 0;
    float axis_value = 0.0f;

    // Touch finger slot (lowest free first) and pointer positions in window pixels.
    int index = 0;
    Vec2 position;
    Vec2 relative;

    // --- constructors for the common kinds ----------------------------------------------------
    static InputEvent key(int keycode, int physical_keycode, bool pressed = true,
                          int modifiers = 0);
    static InputEvent physical_key(int physical_keycode, bool pressed = true, int modifiers = 0);
    static InputEvent joypad_button(int device, int button_index, bool pressed = true);
    static InputEvent joypad_motion(int device, int axis, float axis_value);
    static InputEvent screen_touch(int index, bool pressed = true, Vec2 position = {});
    static InputEvent screen_drag(int index, Vec2 position, Vec2 relative = {});
    static InputEvent mouse_button(int button_index, bool pressed = true, Vec2 position = {});
    static InputEvent mouse_motion(Vec2 position, Vec2 relative = {});

    bool is_key() const { return type == InputEventType::Key; }
    bool is_joypad() const {
        return type == InputEventType::JoypadButton || type == InputEventType::JoypadMotion;
    }
    bool is_touch() const {
        return type == InputEventType::ScreenTouch || type == InputEventType::ScreenDrag;
    }
    bool is_mouse() const {
        return type == InputEventType::MouseButton || type == InputEventType::MouseMotion;
    }
    // Kinds that can be bound to an action and stored.
    bool is_bindable() const {
        return type == InputEventType::Key || type == InputEventType::JoypadButton ||
               type == InputEventType::JoypadMotion || type == InputEventType::ScreenTouch;
    }

    // The binding a captured event stands for (remapping): the key alone without modifiers, the
    // button, the axis direction or the finger; pressed state, repeats and positions cleared.
    InputEvent as_binding() const;

    // Same binding: kind and identifying fields (not the pressed state, echo or positions).
    bool same_binding(const InputEvent& other) const;

    // The stored form; only bindable kinds have one (others give {"type": <kind name>}).
    nlohmann::ordered_json to_json() const;
    // Reads the stored form back. Unknown types, missing fields, wrong field types and values out
    // of range give nothing.
    static std::optional<InputEvent> from_json(const nlohmann::ordered_json& value);

    // A short text for logs and as the fallback name, e.g. "key 4/97" or "joypad 0 button 9".
    std::string as_text() const;
};

const char* input_event_type_name(InputEventType type);

}  // namespace sb
