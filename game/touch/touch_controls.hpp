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

// Adds the layer and the four controls under `parent`, in the level loader's order: 0 the left
// stick, 1 the right stick, 2 the restart button, 3 the pause button.
std::array<sb::Handle<sb::Node>, 4> add_touch_controls(sb::Node& parent,
                                                       sb::Handle<sb::Node> subviewport_container,
                                                       sb::Handle<sb::Node> level_loader);

}  // namespace sb::game
