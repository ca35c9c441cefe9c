/*
 * Builds input events, reduces captured ones to bindings, and moves bindings to and from JSON.
 * Each static constructor sets the type and the fields that kind uses and leaves the rest at their
 * defaults; the member functions then switch on that type to pick the fields that matter. Writing
 * does no checking, while from_json checks the fields it reads and rebuilds the event through the
 * same constructors. When a binding is made, compared or stored, an axis value counts only by its
 * sign.
 */
#include "engine/input/input_event.hpp"

#include <cmath>
#include <limits>

namespace sb {

namespace {

// Bounds of what a stored binding may hold; anything beyond is damage, not a real device.
constexpr int MAX_SCANCODE = 511;
// The limits are inclusive. Devices start at ALL_DEVICES (-1) rather than 0, so a stored device of
// -1 or 63 loads and 64 is refused.
constexpr int MAX_DEVICE = 63;
constexpr int MAX_BUTTON = 127;
constexpr int MAX_AXIS = 15;
constexpr int MAX_TOUCH_INDEX = 31;
// The four bits add up to 15 with no gap, so a plain range check of 0 to 15 accepts every
// combination of modifiers and nothing else.
constexpr int ALL_MODIFIERS = KEY_MOD_SHIFT | KEY_MOD_CTRL | KEY_MOD_ALT | KEY_MOD_META;

// An integer field in [lo, hi]; reals, texts, booleans and out-of-range numbers give nothing.
std::optional<int> int_field(const nlohmann::ordered_json& v, const char* name, long long lo,
                             long long hi) {
    auto it = v.find(name);
    if (it == v.end()) return std::nullopt;
    long long n = 0;
    // Unsigned has to be tested first: the library's is_number_integer is true for unsigned values
    // as well, and would read them as signed.
    if (it->is_number_unsigned()) {
        auto u = it->get<unsigned long long>();
        // Without this check a huge value would wrap on the cast and could land inside the range:
        // 18446744073709551615 would become -1, which means every controller in a device field.
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        n = static_cast<long long>(u);
    } else if (it->is_number_integer()) {
        n = it->get<long long>();
    } else {
        return std::nullopt;
    }
    if (n < lo || n > hi) return std::nullopt;
    // The narrowing loses nothing as long as callers pass bounds that fit an int; the widest pair
    // used is INT_LO to INT_HI.
    return static_cast<int>(n);
}

}  // namespace

// These names are part of the stored form: to_json writes them and from_json compares against the
// same literals, so changing one of the bindable names here alone makes saved bindings unreadable.
const char* input_event_type_name(InputEventType type) {
    switch (type) {
        case InputEventType::Key:
            return "key";
        case InputEventType::JoypadButton:
            return "joypad_button";
        case InputEventType::JoypadMotion:
            return "joypad_motion";
        case InputEventType::ScreenTouch:
            return "screen_touch";
        case InputEventType::ScreenDrag:
            return "screen_drag";
        case InputEventType::MouseButton:
            return "mouse_button";
        case InputEventType::MouseMotion:
            return "mouse_motion";
    }
    return "unknown";
}

InputEvent InputEvent::key(int keycode, int physical_keycode, bool pressed, int modifiers) {
    InputEvent e;
    e.type = InputEventType::Key;
    e.keycode = keycode;
    e.physical_keycode = physical_keycode;
    e.pressed = pressed;
    e.modifiers = modifiers;
    return e;
}

InputEvent InputEvent::physical_key(int physical_keycode, bool pressed, int modifiers) {
    // A layout code of 0 means none is given; as a binding, the event is then matched by key
    // position alone.
    return key(0, physical_keycode, pressed, modifiers);
}

InputEvent InputEvent::joypad_button(int device, int button_index, bool pressed) {
    InputEvent e;
    e.type = InputEventType::JoypadButton;
    e.device = device;
    e.button_index = button_index;
    e.pressed = pressed;
    return e;
}

InputEvent InputEvent::joypad_motion(int device, int axis, float axis_value) {
    InputEvent e;
    e.type = InputEventType::JoypadMotion;
    e.device = device;
    e.axis = axis;
    e.axis_value = axis_value;
    return e;
}

InputEvent InputEvent::screen_touch(int index, bool pressed, Vec2 position) {
    InputEvent e;
    e.type = InputEventType::ScreenTouch;
    e.index = index;
    e.pressed = pressed;
    e.position = position;
    return e;
}

InputEvent InputEvent::screen_drag(int index, Vec2 position, Vec2 relative) {
    InputEvent e;
    e.type = InputEventType::ScreenDrag;
    e.index = index;
    e.position = position;
    e.relative = relative;
    return e;
}

InputEvent InputEvent::mouse_button(int button_index, bool pressed, Vec2 position) {
    InputEvent e;
    e.type = InputEventType::MouseButton;
    e.button_index = button_index;
    e.pressed = pressed;
    e.position = position;
    return e;
}

InputEvent InputEvent::mouse_motion(Vec2 position, Vec2 relative) {
    InputEvent e;
    e.type = InputEventType::MouseMotion;
    e.position = position;
    e.relative = relative;
    return e;
}

// Going through the constructors drops whatever the kind does not need, such as echo and
// positions, because those fields start again from their defaults.
InputEvent InputEvent::as_binding() const {
    switch (type) {
        case InputEventType::Key:
            // Held modifiers are dropped here, so capturing Ctrl+S yields a binding for S that
            // matches with or without Ctrl.
            return key(keycode, physical_keycode, true, KEY_MOD_NONE);
        case InputEventType::JoypadButton:
            return joypad_button(device, button_index);
        case InputEventType::JoypadMotion:
            // Only the direction survives: 0.3 becomes 1 and -0.3 becomes -1. A value of 0.0
            // counts as positive, so callers should capture an axis that has really moved.
            return joypad_motion(device, axis, std::signbit(axis_value) ? -1.0f : 1.0f);
        case InputEventType::ScreenTouch:
        case InputEventType::ScreenDrag:
            // A drag turns into a touch of the same finger, since a drag itself is not a bindable
            // kind.
            return screen_touch(index);
        case InputEventType::MouseButton:
            return mouse_button(button_index);
        case InputEventType::MouseMotion:
            return mouse_motion({});
    }
    return *this;
}

bool InputEvent::same_binding(const InputEvent& o) const {
    if (type != o.type) return false;
    switch (type) {
        case InputEventType::Key:
            // Both codes and the modifiers must agree. Physical 4 with layout 97 and physical 4
            // with layout 0 are therefore different bindings, although both match the same key
            // press.
            return keycode == o.keycode && physical_keycode == o.physical_keycode &&
                   modifiers == o.modifiers;
        case InputEventType::JoypadButton:
            return device == o.device && button_index == o.button_index;
        case InputEventType::JoypadMotion:
            return device == o.device && axis == o.axis &&
                   std::signbit(axis_value) == std::signbit(o.axis_value);
        case InputEventType::ScreenTouch:
        case InputEventType::ScreenDrag:
            return index == o.index;
        case InputEventType::MouseButton:
            return button_index == o.button_index;
        case InputEventType::MouseMotion:
            return true;
    }
    return false;
}

nlohmann::ordered_json InputEvent::to_json() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["type"] = input_event_type_name(type);
    switch (type) {
        case InputEventType::Key:
            j["keycode"] = keycode;
            j["physical_keycode"] = physical_keycode;
            // Left out when empty; from_json reads a missing field as no modifiers, so the round
            // trip still holds.
            if (modifiers != KEY_MOD_NONE) j["modifiers"] = modifiers;
            break;
        case InputEventType::JoypadButton:
            j["device"] = device;
            j["button_index"] = button_index;
            break;
        case InputEventType::JoypadMotion:
            j["device"] = device;
            j["axis"] = axis;
            j["axis_value"] = std::signbit(axis_value) ? -1.0 : 1.0;
            break;
        case InputEventType::ScreenTouch:
            j["index"] = index;
            break;
        default:
            // Kinds that cannot be bound keep only their type, which from_json then refuses.
            break;
    }
    return j;
}

std::optional<InputEvent> InputEvent::from_json(const nlohmann::ordered_json& v) {
    if (!v.is_object()) return std::nullopt;
    auto type_it = v.find("type");
    if (type_it == v.end() || !type_it->is_string()) return std::nullopt;
    // This borrows the string inside the JSON value instead of copying it, so it is valid only
    // while that value lives.
    const std::string& type = type_it->get_ref<const std::string&>();
    constexpr long long INT_LO = std::numeric_limits<int>::min();
    constexpr long long INT_HI = std::numeric_limits<int>::max();

    if (type == "key") {
        // The whole int range is allowed because SDL gives keys without a character layout codes
        // with bit 30 set, far above any scancode.
        auto keycode = int_field(v, "keycode", INT_LO, INT_HI);
        auto physical = int_field(v, "physical_keycode", 0, MAX_SCANCODE);
        // Both fields must be present even when one of them is 0.
        if (!keycode || !physical) return std::nullopt;
        if (*keycode == 0 && *physical == 0) return std::nullopt;  // names no key at all
        int modifiers = 0;
        if (v.contains("modifiers")) {
            auto m = int_field(v, "modifiers", 0, ALL_MODIFIERS);
            // A modifiers field that is present but malformed rejects the whole binding; loading
            // it without them would make it match more presses than were stored.
            if (!m) return std::nullopt;
            modifiers = *m;
        }
        return key(*keycode, *physical, true, modifiers);
    }
    if (type == "joypad_button") {
        auto device = int_field(v, "device", ALL_DEVICES, MAX_DEVICE);
        auto button = int_field(v, "button_index", 0, MAX_BUTTON);
        if (!device || !button) return std::nullopt;
        return joypad_button(*device, *button);
    }
    if (type == "joypad_motion") {
        auto device = int_field(v, "device", ALL_DEVICES, MAX_DEVICE);
        auto axis = int_field(v, "axis", 0, MAX_AXIS);
        auto value_it = v.find("axis_value");
        // The value may be written as an integer or a real, so 1 and 1.0 both load.
        if (!device || !axis || value_it == v.end() || !value_it->is_number()) return std::nullopt;
        double value = value_it->get<double>();
        if (!std::isfinite(value) || value == 0.0) return std::nullopt;  // no direction
        // Any size is reduced to a direction, so a stored 0.25 loads as 1.
        return joypad_motion(*device, *axis, value < 0.0 ? -1.0f : 1.0f);
    }
    if (type == "screen_touch") {
        auto index = int_field(v, "index", 0, MAX_TOUCH_INDEX);
        if (!index) return std::nullopt;
        return screen_touch(*index);
    }
    return std::nullopt;
}

std::string InputEvent::as_text() const {
    switch (type) {
        case InputEventType::Key:
            // The position code comes first, then the layout code. Modifiers are not shown, so
            // bindings that differ only in them read alike.
            return "key " + std::to_string(physical_keycode) + "/" + std::to_string(keycode);
        case InputEventType::JoypadButton:
            return "joypad " + std::to_string(device) + " button " + std::to_string(button_index);
        case InputEventType::JoypadMotion:
            return "joypad " + std::to_string(device) + " axis " + std::to_string(axis) +
                   (std::signbit(axis_value) ? " -" : " +");
        case InputEventType::ScreenTouch:
            return "touch " + std::to_string(index);
        case InputEventType::ScreenDrag:
            return "drag " + std::to_string(index);
        case InputEventType::MouseButton:
            return "mouse button " + std::to_string(button_index);
        case InputEventType::MouseMotion:
            return "mouse motion";
    }
    return "unknown";
}

}  // namespace sb
