/*
 * Translates SDL events into input events and passes them to the InputMap given at construction.
 * handle_event is the centre: it looks up which slot a controller or finger occupies in one of two
 * fixed arrays, scales the values and calls the map. Controller slots are filled by
 * open_controller, reached from init and from SDL's added events, and emptied by close_slot; both
 * report the change to the map. Finger slots live only from a finger's press to its release.
 * Controllers need a successful init first, and touch positions need set_touch_area_size, since
 * the area is 1 by 1 until then.
 */
#include "engine/platform/input_devices.hpp"

#include <algorithm>
#include <system_error>

#include "engine/core/log.hpp"

namespace sb {

namespace {

// Each KMOD mask covers the left and the right key, so either side sets the one flag: left Ctrl
// with right Shift gives KEY_MOD_CTRL | KEY_MOD_SHIFT. Lock states such as Caps Lock are dropped.
int modifiers_of(Uint16 mod) {
    int m = KEY_MOD_NONE;
    if (mod & KMOD_SHIFT) m |= KEY_MOD_SHIFT;
    if (mod & KMOD_CTRL) m |= KEY_MOD_CTRL;
    if (mod & KMOD_ALT) m |= KEY_MOD_ALT;
    if (mod & KMOD_GUI) m |= KEY_MOD_META;
    return m;
}

// Sticks read -32768..32767 and triggers 0..32767; both map onto -1..1.
float axis_value_of(Sint16 raw) {
    // Dividing by 32767 makes a full positive push exactly 1; the one extra negative step, -32768,
    // would give about -1.00003 and is clamped to -1. A trigger at rest reads 0, not -1.
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

// The map is held by reference and must outlive this object: the destructor may still report
// disconnections to it.
InputDevices::InputDevices(InputMap& map) : map_(map) {}

InputDevices::~InputDevices() {
    shutdown();
}

bool InputDevices::init(const std::vector<std::filesystem::path>& mapping_files) {
    // A repeated call succeeds without looking at its mapping files; they are read again only
    // after a shutdown.
    if (started_) return true;
    // SDL counts the users of each subsystem, so shutdown must quit with these same flags to
    // balance this call.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        log::error(std::string("Game controllers are unavailable: ") + SDL_GetError());
        return false;
    }
    // Set as soon as the subsystem is up, so that shutdown will release it. Nothing after this
    // point makes init fail: a bad mapping file is logged and skipped.
    started_ = true;
    for (const auto& path : mapping_files) {
        std::error_code ec;
        // With the error_code overload a path that cannot be examined counts as missing instead of
        // throwing.
        if (path.empty() || !std::filesystem::is_regular_file(path, ec)) continue;
        int added = SDL_GameControllerAddMappingsFromFile(path.string().c_str());
        if (added < 0) {
            log::error("Controller mappings could not be read: " + std::string(SDL_GetError()) +
                       " " + std::filesystem::absolute(path, ec).string());
            continue;
        }
        mappings_loaded_ += added;
    }
    // SDL reads SDL_GAMECONTROLLERCONFIG when it starts, before the files above: given again
    // here, the player's own variable wins over both files.
    if (const char* env = SDL_getenv("SDL_GAMECONTROLLERCONFIG"); env && *env) {
        std::string all(env);
        // Feeds the variable to SDL one line at a time. A last line without a newline ends at
        // all.size(), and start then moves past the end and stops the loop: for "a\nb" start goes
        // 0, 2, 4. Empty lines are skipped, and a line SDL rejects is not counted.
        for (size_t start = 0; start < all.size();) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(start, end - start);
            if (!line.empty() && SDL_GameControllerAddMapping(line.c_str()) >= 0)
                ++mappings_loaded_;
            start = end + 1;
        }
    }
    // Open what is plugged in now, so that the map knows the controllers from the first frame;
    // SDL's queued added events for them are then recognised and skipped.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open_controller(i);
    return true;
}

void InputDevices::shutdown() {
    if (!started_) return;
    // Controllers are closed while the subsystem still runs, because their handles belong to it.
    // Each slot in use also sends the map its disconnection.
    for (int slot = 0; slot < InputMap::MAX_JOYPADS; ++slot) close_slot(slot);
    for (Finger& f : fingers_) f = Finger{};
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
    started_ = false;
}

void InputDevices::set_mouse_as_touch(bool on) {
    mouse_as_touch_ = on;
    // The hint makes SDL produce finger events from the mouse, while the flag makes handle_event
    // drop the mouse's own events. The two must change together, or one click would arrive twice
    // or not at all.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, on ? "1" : "0");
}

void InputDevices::set_touch_area_size(int width, int height) {
    // At least 1 each way: a zero size would collapse every touch onto one edge, and a negative
    // one would mirror the positions.
    touch_width_ = std::max(1, width);
    touch_height_ = std::max(1, height);
}

size_t InputDevices::controller_count() const {
    return static_cast<size_t>(
        std::count_if(controllers_.begin(), controllers_.end(),
                      [](const Controller& c) { return c.handle != nullptr; }));
}

int InputDevices::slot_of_instance(SDL_JoystickID instance) const {
    for (size_t i = 0; i < controllers_.size(); ++i)
        if (controllers_[i].handle && controllers_[i].instance == instance)
            return static_cast<int>(i);
    return -1;
}

SDL_JoystickID InputDevices::instance_of_slot(int slot) const {
    if (slot < 0 || slot >= InputMap::MAX_JOYPADS) return -1;
    const Controller& c = controllers_[static_cast<size_t>(slot)];
    return c.handle ? c.instance : -1;
}

JoypadType InputDevices::joypad_type_of(SDL_GameControllerType type) {
    switch (type) {
        case SDL_CONTROLLER_TYPE_XBOX360:
            return JoypadType::Xbox360;
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return JoypadType::XboxOne;
        case SDL_CONTROLLER_TYPE_PS3:
            return JoypadType::PS3;
        case SDL_CONTROLLER_TYPE_PS4:
            return JoypadType::PS4;
        case SDL_CONTROLLER_TYPE_PS5:
            return JoypadType::PS5;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
            return JoypadType::SwitchPro;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
            return JoypadType::JoyConLeft;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
            return JoypadType::JoyConRight;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
            return JoypadType::JoyConPair;
        case SDL_CONTROLLER_TYPE_VIRTUAL:
            return JoypadType::Virtual;
        case SDL_CONTROLLER_TYPE_UNKNOWN:
            return JoypadType::Unknown;
        // A type SDL recognises but this list lacks becomes Other, kept apart from Unknown, where
        // SDL itself could not tell.
        default:
            return JoypadType::Other;
    }
}

void InputDevices::open_controller(int device_index) {
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device_index);
    // A negative id means the index no longer names a device, for instance after a quick unplug.
    // An id that already has a slot was opened earlier, so a second announcement changes nothing.
    if (instance < 0 || slot_of_instance(instance) >= 0) return;
    if (!SDL_IsGameController(device_index)) {
        // Without a mapping its buttons mean nothing we could bind; say so once per device.
        if (std::find(reported_unmapped_.begin(), reported_unmapped_.end(), instance) ==
            reported_unmapped_.end()) {
            // Remembered by instance id. SDL gives a device a new id when it is plugged in again,
            // so it is then reported once more.
            reported_unmapped_.push_back(instance);
            const char* name = SDL_JoystickNameForIndex(device_index);
            log::print(std::string("Controller without a mapping ignored: ") +
                       (name ? name : "unknown"));
        }
        return;
    }
    // The search takes the lowest free slot and moves nobody: with pads in slots 0 and 1,
    // unplugging the first and adding another puts the new one in slot 0 while the second stays in
    // 1.
    auto free_slot = std::find_if(controllers_.begin(), controllers_.end(),
                                  [](const Controller& c) { return c.handle == nullptr; });
    if (free_slot == controllers_.end()) {
        log::print("Too many controllers: one more was ignored");
        return;
    }
    SDL_GameController* handle = SDL_GameControllerOpen(device_index);
    if (!handle) {
        log::error(std::string("A controller could not be opened: ") + SDL_GetError());
        return;
    }
    // The slot is filled in before the map hears of it, so a lookup made during joy_connected
    // already finds the controller.
    free_slot->handle = handle;
    free_slot->instance = instance;
    int slot = static_cast<int>(free_slot - controllers_.begin());
    const char* name = SDL_GameControllerName(handle);
    map_.joy_connected(slot, name ? name : "Unknown controller",
                       joypad_type_of(SDL_GameControllerGetType(handle)));
}

void InputDevices::close_slot(int slot) {
    // The index is not checked here: callers pass a loop counter within MAX_JOYPADS or a slot they
    // have just found. A free slot returns early, so the map gets one disconnection per
    // connection.
    Controller& c = controllers_[static_cast<size_t>(slot)];
    if (!c.handle) return;
    SDL_GameControllerClose(c.handle);
    c = Controller{};
    map_.joy_disconnected(slot);
}

int InputDevices::finger_slot(SDL_TouchID touch, SDL_FingerID finger) const {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].down && fingers_[i].touch == touch && fingers_[i].finger == finger)
            return static_cast<int>(i);
    return -1;
}

// A true result speaks of the event's type only: events dropped because their controller or finger
// has no slot, or because the mouse plays a finger, return true as well.
bool InputDevices::handle_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Both the keycode, which follows the layout, and the scancode, which names the
            // position, are passed on. Auto-repeated presses are not dropped but marked as echo.
            InputEvent ev = InputEvent::key(e.key.keysym.sym, e.key.keysym.scancode,
                                            e.type == SDL_KEYDOWN, modifiers_of(e.key.keysym.mod));
            ev.echo = e.key.repeat != 0;
            map_.parse_input_event(ev);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            open_controller(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            // `which` is an instance id here, not a device index. A controller that was never
            // opened, say because all slots were taken, has no slot and needs no closing.
            int slot = slot_of_instance(e.cdevice.which);
            if (slot >= 0) close_slot(slot);
            return true;
        }
        case SDL_JOYDEVICEADDED:
            // Controllers arrive through their own added event; this one only reports the others.
            if (!SDL_IsGameController(e.jdevice.which)) open_controller(e.jdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int slot = slot_of_instance(e.cbutton.which);
            if (slot < 0) return true;
            map_.parse_input_event(InputEvent::joypad_button(slot, e.cbutton.button,
                                                             e.type == SDL_CONTROLLERBUTTONDOWN));
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int slot = slot_of_instance(e.caxis.which);
            if (slot < 0) return true;
            map_.parse_input_event(
                InputEvent::joypad_motion(slot, e.caxis.axis, axis_value_of(e.caxis.value)));
            return true;
        }
        case SDL_FINGERDOWN: {
            // A second press of a finger already down reuses its slot, so one finger never holds
            // two.
            int slot = finger_slot(e.tfinger.touchId, e.tfinger.fingerId);
            if (slot < 0) {
                auto it = std::find_if(fingers_.begin(), fingers_.end(),
                                       [](const Finger& f) { return !f.down; });
                if (it == fingers_.end()) return true;  // more fingers than anyone has
                *it = Finger{true, e.tfinger.touchId, e.tfinger.fingerId};
                slot = static_cast<int>(it - fingers_.begin());
            }
            // SDL's 0..1 position becomes a point on the touch area: x 0.25 on a width of 1280
            // gives 320.
            Vec2 at{e.tfinger.x * static_cast<float>(touch_width_),
                    e.tfinger.y * static_cast<float>(touch_height_)};
            map_.parse_input_event(InputEvent::screen_touch(slot, true, at));
            return true;
        }
        case SDL_FINGERMOTION: {
            int slot = finger_slot(e.tfinger.touchId, e.tfinger.fingerId);
            // A finger that got no slot at its press stays ignored here and at its release.
            if (slot < 0) return true;
            Vec2 at{e.tfinger.x * static_cast<float>(touch_width_),
                    e.tfinger.y * static_cast<float>(touch_height_)};
            Vec2 by{e.tfinger.dx * static_cast<float>(touch_width_),
                    e.tfinger.dy * static_cast<float>(touch_height_)};
            map_.parse_input_event(InputEvent::screen_drag(slot, at, by));
            return true;
        }
        case SDL_FINGERUP: {
            int slot = finger_slot(e.tfinger.touchId, e.tfinger.fingerId);
            if (slot < 0) return true;
            // The slot is freed first, but the local index survives, so the release carries the
            // same number as the press.
            fingers_[static_cast<size_t>(slot)] = Finger{};
            Vec2 at{e.tfinger.x * static_cast<float>(touch_width_),
                    e.tfinger.y * static_cast<float>(touch_height_)};
            map_.parse_input_event(InputEvent::screen_touch(slot, false, at));
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // a finger, already seen as one
            if (mouse_as_touch_) return true;                      // seen as a finger
            map_.parse_input_event(InputEvent::mouse_motion(
                {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                {static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)}));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || mouse_as_touch_) return true;
            map_.parse_input_event(InputEvent::mouse_button(
                e.button.button, e.type == SDL_MOUSEBUTTONDOWN,
                {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            return true;
        case SDL_WINDOWEVENT:
            // Keys released in another window never reach us: let go of them all.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) map_.release_keyboard();
            // False even after a focus loss was acted on, since a window event is not input.
            return false;
        default:
            return false;
    }
}

int InputDevices::keycode_for_physical(int physical_keycode) {
    // The value is an SDL scancode. The range check comes before the cast, and 0, SDL's unknown
    // key, is the answer for anything outside.
    if (physical_keycode <= 0 || physical_keycode >= SDL_NUM_SCANCODES) return 0;
    return SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(physical_keycode));
}

std::string InputDevices::key_name(int keycode) {
    if (keycode == 0) return {};
    const char* name = SDL_GetKeyName(keycode);
    return name ? name : "";
}

std::string InputDevices::physical_key_name(int physical_keycode) {
    std::string name = key_name(keycode_for_physical(physical_keycode));
    // When the layout gives the position no named key, the layout-independent scancode name stands
    // in. Out-of-range codes give an empty string.
    if (name.empty() && physical_keycode > 0 && physical_keycode < SDL_NUM_SCANCODES)
        name = SDL_GetScancodeName(static_cast<SDL_Scancode>(physical_keycode));
    return name;
}

}  // namespace sb
