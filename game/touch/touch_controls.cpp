/*
 * Builds the touch layer with two sticks, two buttons and a pad, and returns handles to them. The
 * layer takes ownership of each control through add_child, so the returned set keeps none of them
 * alive.
 */
#include "game/touch/touch_controls.hpp"

#include "game/state/actions.hpp"
#include "game/touch/touch_button.hpp"
#include "game/touch/touch_controller.hpp"
#include "game/touch/touch_screen.hpp"
#include "game/touch/virtual_pad.hpp"

namespace sb::game {

TouchControlSet add_touch_controls(sb::Node& parent, sb::Handle<sb::Node> subviewport_container,
                                   sb::Handle<sb::Node> level_loader) {
    auto* layer = parent.add<TouchLayer>("touch_layer");
    TouchControlSet set;
    auto& controls = set.list;
    for (int i = 0; i < 2; ++i) {
        const bool left = i == 0;
        auto stick = std::make_unique<TouchController>(
            left, left ? "touch_controller_l" : "touch_controller_r");
        // Set before add_child, because the stick's enter_tree already passes the container on to
        // its links.
        stick->subviewport_container = subviewport_container;
        stick->level_loader = level_loader;
        // The index is part of the contract with the level loader: i = 0 builds the left stick, i
        // = 1 the right one.
        controls[static_cast<size_t>(i)] = layer->add_child(std::move(stick));
    }
    struct ButtonRow {
        const char* name;
        const char* action;
        TouchButton::Placement placement;
        const char* normal;
        const char* pressed;
    };
    // clang-format off
    const ButtonRow buttons[] = {
        {"reset_button", action::RESET, TouchButton::Placement::Down, RESET_BUTTON_PICTURE, RESET_BUTTON_PRESSED},
        {"pause_button", action::PAUSE, TouchButton::Placement::Corner, PAUSE_BUTTON_PICTURE, PAUSE_BUTTON_PRESSED},
    };
    // clang-format on
    for (size_t i = 0; i < 2; ++i) {
        auto button =
            std::make_unique<TouchButton>(buttons[i].action, buttons[i].placement, buttons[i].name);
        button->texture_normal = buttons[i].normal;
        button->texture_pressed = buttons[i].pressed;
        button->subviewport_container = subviewport_container;
        // The rows of the table fill entries 2 and 3 in turn, so swapping two rows would swap the
        // buttons for the loader.
        controls[2 + i] = layer->add_child(std::move(button));
    }
    auto pad = std::make_unique<VirtualPad>(true, "virtual_pad_v2");
    pad->subviewport_container = subviewport_container;
    // Kept outside the list, whose four places are all taken.
    set.left_pad = layer->add_child(std::move(pad));
    return set;
}

}  // namespace sb::game
