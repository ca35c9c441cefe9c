/*
 * Turns an input event into the short text shown for it. Keys go through the layout functions,
 * mouse buttons and axes through fixed words, and controller buttons through a table picked by
 * controller family. That family comes from the last device the tracker saw: its reported name is
 * looked up first, and its type is used when the name settles nothing. The tables are filled once
 * in the constructor, so the translations have to be loaded by then. The two public label
 * functions share one private function and differ in the language of the stick directions and in
 * the device suffix.
 */
#include "game/presentation/input_names.hpp"

#include <cmath>

#include "engine/platform/input_devices.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

// Controller names as the platforms report them, by family. Compared exactly.
struct NamedFamily {
    // Must match the reported name letter for letter; a name that differs in case or spacing is
    // placed by its type in family_of() instead.
    const char* name;
    const char* family;
};
// clang-format off
constexpr NamedFamily INPUT_NAMES_BY_NAME[] = {
    {"XInput Gamepad",                           InputNames::DEVICE_XBOX_CONTROLLER},
    {"Xbox Series Controller",                   InputNames::DEVICE_XBOX_CONTROLLER},
    {"Xbox 360 Controller",                      InputNames::DEVICE_XBOX_CONTROLLER},
    {"Xbox One Controller",                      InputNames::DEVICE_XBOX_CONTROLLER},
    {"Sony DualSense",                           InputNames::DEVICE_PLAYSTATION_CONTROLLER},
    {"PS5 Controller",                           InputNames::DEVICE_PLAYSTATION_CONTROLLER},
    {"PS4 Controller",                           InputNames::DEVICE_PLAYSTATION_CONTROLLER},
    {"Nacon Revolution Unlimited Pro Controller", InputNames::DEVICE_PLAYSTATION_CONTROLLER},
    {"Switch",                                   InputNames::DEVICE_SWITCH_CONTROLLER},
    {"Joy-Con (L)",                              InputNames::DEVICE_SWITCH_JOYCON_LEFT_CONTROLLER},
    {"Joy-Con (R)",                              InputNames::DEVICE_SWITCH_JOYCON_RIGHT_CONTROLLER},
};

// Buttons 0 to 10 and 15 to 20 by family; 11 to 14 (the pad) are the direction words.
// Button:        0        1         2         3           4        5       6          7     8
//                9     10    15 extra      16-19 paddles                               20
constexpr const char* INPUT_NAMES_XBOX[] = {
    "A", "B", "X", "Y", "Back", "Home", "Menu", "LS", "RS", "LB", "RB",
    "Share", "Paddle 1", "Paddle 2", "Paddle 3", "Paddle 4", "Touchpad"};
constexpr const char* INPUT_NAMES_SWITCH[] = {
    "B", "A", "Y", "X", "-", "", "+", "LS", "RS", "L", "R",
    "Capture", "Paddle 1", "Paddle 2", "Paddle 3", "Paddle 4", "Touchpad"};
constexpr const char* INPUT_NAMES_PLAYSTATION[] = {
    "Cross", "Circle", "Square", "Triangle", "Share", "PS", "Options", "L3", "R3", "L1", "R1",
    "Microphone", "Paddle 1", "Paddle 2", "Paddle 3", "Paddle 4", "Touchpad"};
// On phones such a pad reports its left trigger as button 4.
constexpr const char* INPUT_NAMES_PS4_MOBILE[] = {
    "Cross", "Circle", "Square", "Triangle", "L2", "PS", "Options", "L3", "R3", "L1", "R1",
    "Microphone", "Paddle 1", "Paddle 2", "Paddle 3", "Paddle 4", "Touchpad"};
// clang-format on

constexpr int PAD_FIRST_BUTTON = 11;
// The four keys below stand in button order: 11 is up, 12 down, 13 left and 14 right.
constexpr int PAD_LAST_BUTTON = 14;
constexpr const char* PAD_WORD_KEYS[] = {"setmc_up", "setmc_down", "setmc_left", "setmc_right"};

// Spreads 17 family names over 21 buttons, leaving the four direction buttons to the translated
// words. The name index advances only for buttons outside that range, so button 10 takes
// names[10], buttons 11 to 14 take none, and button 15 takes names[11]. The array size in the
// signature makes a table with a missing or extra name fail to compile.
InputNames::ButtonLabels make_button_labels(const char* const (&names)[17]) {
    InputNames::ButtonLabels labels;
    size_t from = 0;
    for (int button = 0; button < InputNames::NAMED_BUTTONS; ++button) {
        const auto at = static_cast<size_t>(button);
        if (button >= PAD_FIRST_BUTTON && button <= PAD_LAST_BUTTON)
            labels[at] = tr(PAD_WORD_KEYS[button - PAD_FIRST_BUTTON]);
        else
            labels[at] = names[from++];
    }
    return labels;
}

// English is asked for by callers that compare the text with fixed names, which a translated word
// would not match.
std::string axis_word(const char* key, bool english) {
    return english ? tr_in(key, "en") : tr(key);
}

}  // namespace

InputNames::InputNames()
    : keycode_for_physical(&sb::InputDevices::keycode_for_physical),
      key_name(&sb::InputDevices::key_name),
      xbox_(make_button_labels(INPUT_NAMES_XBOX)),
      switch_(make_button_labels(INPUT_NAMES_SWITCH)),
      playstation_(make_button_labels(INPUT_NAMES_PLAYSTATION)),
      ps4_mobile_(make_button_labels(INPUT_NAMES_PS4_MOBILE)) {}

// The order of the tests decides the result. The phone name is tested first, since it has a button
// table of its own; then the exact names; then the same phone name on other platforms, which has
// to be caught before the type could place it in another family. A name that passes all of these
// is placed by its type, and a type without a case here ends as generic.
std::string InputNames::family_of(const std::string& name, sb::JoypadType type, bool mobile) {
    if (mobile && name == GeneralInputController::PS4_MOBILE_NAME)
        return DEVICE_PS4_MOBILE_CONTROLLER;
    for (const NamedFamily& f : INPUT_NAMES_BY_NAME)
        if (name == f.name) return f.family;
    // Off phones the PlayStation pad of that name is one the platform could not place.
    if (name == GeneralInputController::PS4_MOBILE_NAME) return DEVICE_GENERIC;
    // SDL names pads in its own words ("Nintendo Switch Pro Controller"); its type tells.
    switch (type) {
        case sb::JoypadType::Xbox360:
        case sb::JoypadType::XboxOne:
            return DEVICE_XBOX_CONTROLLER;
        case sb::JoypadType::PS3:
        case sb::JoypadType::PS4:
        case sb::JoypadType::PS5:
            return DEVICE_PLAYSTATION_CONTROLLER;
        case sb::JoypadType::SwitchPro:
        case sb::JoypadType::JoyConPair:
            return DEVICE_SWITCH_CONTROLLER;
        case sb::JoypadType::JoyConLeft:
            return DEVICE_SWITCH_JOYCON_LEFT_CONTROLLER;
        case sb::JoypadType::JoyConRight:
            return DEVICE_SWITCH_JOYCON_RIGHT_CONTROLLER;
        default:
            return DEVICE_GENERIC;
    }
}

// Takes the tracker set on this object, or the global one when that is empty. Without a tracker or
// an input map, or when the last device is no longer connected, the answer is the generic family,
// so button labels still come out.
std::string InputNames::simplified_device_name() const {
    const GeneralInputController* tracker = general_input_controller.get();
    if (!tracker) tracker = Global::get().general_input_controller.get();
    const sb::InputMap* map = input_map;
    if (!tracker || !map) return DEVICE_GENERIC;
    const int device = tracker->last_device_number;
    if (!map->is_joy_connected(device)) return DEVICE_GENERIC;
    return family_of(map->get_joy_name(device), map->get_joy_type(device), Global::get().mobile);
}

// A single Joy-Con uses the same names as a full Switch pad. Families without a table of their
// own, the generic one among them, fall through to the Xbox names. The reference points into this
// object and must not outlive it.
const InputNames::ButtonLabels& InputNames::button_labels(const std::string& family) const {
    if (family == DEVICE_SWITCH_CONTROLLER || family == DEVICE_SWITCH_JOYCON_LEFT_CONTROLLER ||
        family == DEVICE_SWITCH_JOYCON_RIGHT_CONTROLLER)
        return switch_;
    if (family == DEVICE_PLAYSTATION_CONTROLLER) return playstation_;
    if (family == DEVICE_PS4_MOBILE_CONTROLLER) return ps4_mobile_;
    return xbox_;
}

// Tries the most specific name first: the key that the current layout puts at the physical
// position, then the position's own name, then the event's plain keycode. Each step is skipped
// when its function is unset or its result is empty. The last line gives a numbered text, such as
// "Key 300" for code 300, so a binding does not show as blank.
std::string InputNames::key_label(const sb::InputEvent& e) const {
    if (e.physical_keycode != 0) {
        const int keycode = keycode_for_physical ? keycode_for_physical(e.physical_keycode) : 0;
        std::string name = keycode != 0 && key_name ? key_name(keycode) : std::string();
        if (!name.empty()) return name;
        // A layout without a key there: the position's own name.
        name = sb::InputDevices::physical_key_name(e.physical_keycode);
        if (!name.empty()) return name;
    }
    if (e.keycode != 0 && key_name) {
        std::string name = key_name(e.keycode);
        if (!name.empty()) return name;
    }
    return "Key " + std::to_string(e.physical_keycode != 0 ? e.physical_keycode : e.keycode);
}

std::string InputNames::label(const sb::InputEvent& e, bool english) const {
    switch (e.type) {
        case sb::InputEventType::Key:
            return key_label(e);
        case sb::InputEventType::MouseButton:
            switch (e.button_index) {
                case 1:
                    return "Mouse LB";
                case 2:
                    return "Mouse MB";
                case 3:
                    return "Mouse RB";
                default:
                    return "Mouse " + std::to_string(e.button_index);
            }
        case sb::InputEventType::JoypadButton: {
            // The names follow the controller used last, not the device of the event, so a shown
            // binding changes its text when the player picks up another kind of pad.
            if (e.button_index >= 0 && e.button_index < NAMED_BUTTONS) {
                const std::string& name =
                    button_labels(simplified_device_name())[static_cast<size_t>(e.button_index)];
                // The Switch's home button has no marking of its own.
                return name.empty() ? "Home" : name;
            }
            // Counted from 1 for the player: button index 21, the first without a name, reads
            // "Button 22".
            return "Button " + std::to_string(e.button_index + 1);
        }
        case sb::InputEventType::JoypadMotion: {
            // The sign alone picks the direction, however small the value. The triggers on axes 4
            // and 5 ignore it, and an unnamed axis shows it as a mark: axis 6 at 1.0 reads "Axis 7
            // +".
            const bool negative = std::signbit(e.axis_value);
            switch (e.axis) {
                case 0:
                    return "LS " + axis_word(negative ? "setmc_left" : "setmc_right", english);
                case 1:
                    return "LS " + axis_word(negative ? "setmc_up" : "setmc_down", english);
                case 2:
                    return "RS " + axis_word(negative ? "setmc_left" : "setmc_right", english);
                case 3:
                    return "RS " + axis_word(negative ? "setmc_up" : "setmc_down", english);
                case 4:
                    return "LT";
                case 5:
                    return "RT";
                default:
                    return "Axis " + std::to_string(e.axis + 1) + (negative ? " -" : " +");
            }
        }
        case sb::InputEventType::ScreenTouch:
        case sb::InputEventType::ScreenDrag:
            return "Touch " + std::to_string(e.index + 1);
        default:
            return e.as_text();
    }
}

std::string InputNames::get_label_for_input(const sb::InputEvent* event) const {
    if (!event) return {};
    std::string text = label(*event, false);
    // Device numbers start at 0, so device 1 gets " [2]" and the first controller has no suffix.
    if (event->is_joypad() && event->device > 0)
        text += " [" + std::to_string(event->device + 1) + "]";
    return text;
}

std::string InputNames::get_english_label_for_input(const sb::InputEvent* event) const {
    if (!event) return {};
    return label(*event, true);
}

}  // namespace sb::game
