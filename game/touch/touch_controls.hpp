// The phone build's on-screen controls, as the main scene holds them: the two sticks, the
// restart button between the thumbs and the pause button in the top right corner, on one layer
// laid out in screen pixels.
#pragma once

#include <array>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"

namespace sb::game {

// The pictures of the two buttons, normal and pressed.
inline constexpr const char* PAUSE_BUTTON_PICTURE = "assets/ui/touch/pause_button.png";
inline constexpr const char* PAUSE_BUTTON_PRESSED = "assets/ui/touch/pause_button_pressed.png";
inline constexpr const char* RESET_BUTTON_PICTURE = "assets/ui/touch/reset_button.png";
inline constexpr const char* RESET_BUTTON_PRESSED = "assets/ui/touch/reset_button_pressed.png";
// The settings' key of the left heir's control: true for the pad, false (or none) for the stick.
inline constexpr const char* TOUCH_PAD_SETTING = "touch_pad";

struct TouchControlSet {
    // In the level loader's order: 0 the left stick, 1 the right stick, 2 the restart button,
    // 3 the pause button.
    std::array<sb::Handle<sb::Node>, 4> list;
    // The three-zone pad for the left heir, which a player may take in place of the left stick
    // (entry 0 then). It lies inert until the level loader enables it.
    sb::Handle<sb::Node> left_pad;
};

// Adds the layer and the controls under `parent`.
TouchControlSet add_touch_controls(sb::Node& parent, sb::Handle<sb::Node> subviewport_container,
                                   sb::Handle<sb::Node> level_loader);

}  // namespace sb::game
