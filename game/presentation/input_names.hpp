// The short names of bound inputs that the controls menu and the tutorial's key caps show: keys
// by the current keyboard layout ("Z" for the key in the W position on a French board), mouse
// buttons, and controller buttons and axes by the markings of the controller family the player
// used last ("A" on an Xbox pad, "B" on a Switch pad, "Cross" on a PlayStation pad).
//
// The button tables are built when the names are made, in the language of that moment; the
// direction words of the axes are looked up at each call.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"

namespace sb::game {

class GeneralInputController;

class InputNames {
  public:
    // --- controller families ------------------------------------------------------------------
    static constexpr const char* DEVICE_KEYBOARD = "keyboard";
    static constexpr const char* DEVICE_XBOX_CONTROLLER = "xbox";
    static constexpr const char* DEVICE_PLAYSTATION_CONTROLLER = "playstation";
    static constexpr const char* DEVICE_SWITCH_CONTROLLER = "switch";
    static constexpr const char* DEVICE_SWITCH_JOYCON_LEFT_CONTROLLER = "switch_left_joycon";
    static constexpr const char* DEVICE_SWITCH_JOYCON_RIGHT_CONTROLLER = "switch_right_joycon";
    static constexpr const char* DEVICE_PS4_MOBILE_CONTROLLER = "ps4_mobile";
    static constexpr const char* DEVICE_GENERIC = "generic";

    // Every button number SDL's controller layout reports (0 to 20) has a name of its own;
    // higher numbers read "Button N".
    static constexpr int NAMED_BUTTONS = 21;
    using ButtonLabels = std::array<std::string, NAMED_BUTTONS>;

    InputNames();

    // Where the controller used last is read from; either may be left empty (a keyboard-only
    // world names every controller button after the generic table).
    sb::Handle<GeneralInputController> general_input_controller;
    const sb::InputMap* input_map = nullptr;
    // The current layout: the key at a physical position, and a key's name. The platform's by
    // default; tests put in another layout.
    std::function<int(int physical_keycode)> keycode_for_physical;
    std::function<std::string(int keycode)> key_name;

    // The shown name, with " [n]" after a binding of the n-th controller (n from 2).
    std::string get_label_for_input(const sb::InputEvent* event) const;
    // The same name without that suffix, stick directions in English (the tutorial compares
    // these with its default names, such as "LS Left" and "LB").
    std::string get_english_label_for_input(const sb::InputEvent* event) const;

    // The family of the controller used last (`DEVICE_GENERIC` when there is none).
    std::string simplified_device_name() const;
    // The family of a controller by its reported name and type.
    static std::string family_of(const std::string& name, sb::JoypadType type, bool mobile);
    const ButtonLabels& button_labels(const std::string& family) const;

  private:
    std::string label(const sb::InputEvent& event, bool english) const;
    std::string key_label(const sb::InputEvent& event) const;

    ButtonLabels xbox_;
    ButtonLabels switch_;
    ButtonLabels playstation_;
    ButtonLabels ps4_mobile_;
};

}  // namespace sb::game
