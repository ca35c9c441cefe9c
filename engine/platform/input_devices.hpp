// The real input devices on SDL2: keyboard, game controllers, touch fingers and the mouse, turned
// into input events of an action map.
//
// Controllers go through SDL_GameController with SDL's built-in mapping database, plus any mapping
// files handed to `init` (a player's gamecontrollerdb.txt, say), so every supported pad reports
// its buttons and axes in the standard order: axes 0 left x, 1 left y, 2 right x, 3 right y,
// 4 left trigger, 5 right trigger. SDL's added event names a device index but every later event an
// instance id, and indexes shift after an unplug, so controllers are kept by instance id; each one
// gets the lowest free slot, which is the `device` of its events.
//
// Feed it every SDL event (from the event pump: `pump.add_handler([&](const SDL_Event& e) {
// devices.handle_event(e); })`); events that are not input pass by untouched.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input_map.hpp"

namespace sb {

class InputDevices {
  public:
    explicit InputDevices(InputMap& map);
    ~InputDevices();
    InputDevices(const InputDevices&) = delete;
    InputDevices& operator=(const InputDevices&) = delete;

    // Starts SDL's controller support, reads the mapping files that exist (a missing file is no
    // error; a broken one prints a line naming it), and opens the controllers already connected.
    // False, with one console line, when SDL refuses.
    bool init(const std::vector<std::filesystem::path>& mapping_files = {});
    // Closes every controller and lets go of what they held.
    void shutdown();

    // Turns one SDL event into input events of the map. Returns whether it was an input event.
    bool handle_event(const SDL_Event& event);
    // Registers `handle_event` with an event pump (anything with add_handler(function)).
    template <class Pump>
    void attach(Pump& pump) {
        pump.add_handler([this](const SDL_Event& e) { handle_event(e); });
    }

    // Size of the surface touch positions are scaled to (SDL reports fingers in 0..1).
    void set_touch_area_size(int width, int height);
    // The mouse stands in for a finger (phone builds tried on a desktop): SDL reports its
    // presses and drags as touches, and its own mouse events are dropped.
    void set_mouse_as_touch(bool on);

    // Controllers: slots in use, and the SDL instance behind a slot (-1 when free).
    size_t controller_count() const;
    int slot_of_instance(SDL_JoystickID instance) const;
    SDL_JoystickID instance_of_slot(int slot) const;
    // Mapping entries read from the files given to `init`.
    int mappings_loaded() const { return mappings_loaded_; }

    // Key names for the current keyboard layout: the key at a physical position, and its name
    // ("Z" for the position of W on a French layout).
    static int keycode_for_physical(int physical_keycode);
    static std::string key_name(int keycode);
    static std::string physical_key_name(int physical_keycode);
    static JoypadType joypad_type_of(SDL_GameControllerType type);

    static constexpr int MAX_FINGERS = 32;

  private:
    struct Controller {
        SDL_GameController* handle = nullptr;
        SDL_JoystickID instance = -1;
    };
    struct Finger {
        bool down = false;
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
    };

    void open_controller(int device_index);
    void close_slot(int slot);
    int finger_slot(SDL_TouchID touch, SDL_FingerID finger) const;

    InputMap& map_;
    std::array<Controller, InputMap::MAX_JOYPADS> controllers_{};
    std::array<Finger, MAX_FINGERS> fingers_{};
    bool mouse_as_touch_ = false;
    int touch_width_ = 1;
    int touch_height_ = 1;
    int mappings_loaded_ = 0;
    bool started_ = false;
    std::vector<SDL_JoystickID> reported_unmapped_;
};

}  // namespace sb
