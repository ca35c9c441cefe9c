// Helpers for tests that drive the SDL input devices: virtual controllers and event pumping.
#pragma once

#include <SDL.h>

#include "engine/platform/input_devices.hpp"

namespace sb::test {

// Hands every queued SDL event to the devices (SDL updates virtual controllers while pumping).
inline void pump(InputDevices& devices) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) devices.handle_event(e);
}

// A virtual game controller with the standard buttons and axes.
struct VirtualPad {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID instance = -1;

    static VirtualPad attach(const char* name, Uint16 vendor = 0, Uint16 product = 0) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = name;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        VirtualPad pad;
        if (index < 0) return pad;
        pad.joystick = SDL_JoystickOpen(index);
        pad.instance = pad.joystick ? SDL_JoystickInstanceID(pad.joystick) : -1;
        // Virtual axes start at 0, which the standard mapping reads as half-pressed triggers.
        pad.set_trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.0f);
        pad.set_trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
        return pad;
    }
    void set_axis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, value);
    }
    // A trigger pressed `amount` (0..1) as the controller will read it.
    void set_trigger(SDL_GameControllerAxis axis, float amount) {
        set_axis(axis, static_cast<Sint16>(-32768 + static_cast<int>(amount * 65535.0f)));
    }
    void set_button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }
    // Unplugs it; device indexes of the others shift, instance ids stay.
    void detach() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
    }
};

}  // namespace sb::test
