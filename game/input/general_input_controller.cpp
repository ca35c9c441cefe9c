/*
 * Maps keys, controllers and touch to the game's actions and keeps track of which kind of device
 * the player is using. On entering the tree it fills the input map with defaults and listens to
 * its events; at the end of the frame in which it becomes ready, load_bindings lays the stored
 * bindings over them. Each event may then change the current device, which is announced through
 * device_changed. Two corrections sit on top of the bindings, one for a PlayStation pad on phones
 * and one for axes found faulty at start-up. Both must be applied again whenever the map is
 * rebuilt, which is why load_bindings ends with them.
 */
#include "game/input/general_input_controller.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/display.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"

namespace sb::game {

using json = nlohmann::ordered_json;

namespace {

InputEvent key(SDL_Scancode sc, int modifiers = KEY_MOD_NONE) {
    return InputEvent::physical_key(sc, true, modifiers);
}
// Default controller bindings are for all devices, so they work for whichever pad is plugged in.
// disable_faulty_input has to allow for this, since such a binding cannot be removed for one pad
// alone.
InputEvent button(SDL_GameControllerButton b) {
    return InputEvent::joypad_button(InputEvent::ALL_DEVICES, b);
}
// The sign of `direction` picks the half of the axis: -1 on LEFTX is left, 1 is right. Triggers
// use 1.
InputEvent axis(SDL_GameControllerAxis a, float direction) {
    return InputEvent::joypad_motion(InputEvent::ALL_DEVICES, a, direction);
}

// One row of the action map. The order within `bindings` matters to apply_ps4_adjustment, which
// finds entries by index.
struct ActionDefaults {
    const char* name;
    float deadzone;
    std::vector<InputEvent> bindings;
};

// The project's action map. Keyboard keys are physical positions, so the left hand finds A/W/D
// (and the right hand the arrows) wherever the layout prints its letters. The left character has
// the left stick, the left shoulder and trigger; the right one the right stick, shoulder and
// trigger. `up_l` keeps the left trigger third and `reset` a controller button first: the
// PlayStation-on-phone adjustment swaps exactly those.
const std::vector<ActionDefaults>& defaults_table() {
    using GI = GeneralInputController;
    // Several inputs serve two actions on purpose: W is both `up_l` and menu up, and the left
    // stick moves the left character and the menu selection. The row order is also the order of
    // all_actions.
    static const std::vector<ActionDefaults> table = {
        {action::LEFT_L,
         GI::CHARA_DEADZONE,
         {key(SDL_SCANCODE_A), axis(SDL_CONTROLLER_AXIS_LEFTX, -1),
          button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)}},
        {action::RIGHT_L,
         GI::CHARA_DEADZONE,
         {key(SDL_SCANCODE_D), axis(SDL_CONTROLLER_AXIS_LEFTX, 1),
          button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)}},
        {action::UP_L,
         GI::CHARA_DEADZONE,
         {key(SDL_SCANCODE_W), button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER),
          axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1), button(SDL_CONTROLLER_BUTTON_DPAD_UP)}},
        {action::LEFT_R,
         GI::CHARA_DEADZONE,
         {key(SDL_SCANCODE_LEFT), axis(SDL_CONTROLLER_AXIS_RIGHTX, -1),
          button(SDL_CONTROLLER_BUTTON_X)}},
        {action::RIGHT_R,
         GI::CHARA_DEADZONE,
         {key(SDL_SCANCODE_RIGHT), axis(SDL_CONTROLLER_AXIS_RIGHTX, 1),
          button(SDL_CONTROLLER_BUTTON_B)}},
        {action::UP_R,
         GI::CHARA_DEADZONE,
         {key(SDL_SCANCODE_UP), button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
          axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1), button(SDL_CONTROLLER_BUTTON_Y)}},
        {action::RESET, GI::UI_DEADZONE, {button(SDL_CONTROLLER_BUTTON_BACK), key(SDL_SCANCODE_R)}},
        {action::PAUSE,
         GI::UI_DEADZONE,
         {button(SDL_CONTROLLER_BUTTON_START), key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_P)}},
        {action::UI_UP,
         GI::UI_DEADZONE,
         {key(SDL_SCANCODE_UP), key(SDL_SCANCODE_W), axis(SDL_CONTROLLER_AXIS_LEFTY, -1),
          button(SDL_CONTROLLER_BUTTON_DPAD_UP)}},
        {action::UI_DOWN,
         GI::UI_DEADZONE,
         {key(SDL_SCANCODE_DOWN), key(SDL_SCANCODE_S), axis(SDL_CONTROLLER_AXIS_LEFTY, 1),
          button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)}},
        {action::UI_LEFT,
         GI::UI_DEADZONE,
         {key(SDL_SCANCODE_LEFT), key(SDL_SCANCODE_A), axis(SDL_CONTROLLER_AXIS_LEFTX, -1),
          button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)}},
        {action::UI_RIGHT,
         GI::UI_DEADZONE,
         {key(SDL_SCANCODE_RIGHT), key(SDL_SCANCODE_D), axis(SDL_CONTROLLER_AXIS_LEFTX, 1),
          button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)}},
        {action::UI_LEFT_QUICK,
         GI::UI_DEADZONE,
         {key(SDL_SCANCODE_Q), key(SDL_SCANCODE_PAGEUP),
          button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)}},
        {action::UI_RIGHT_QUICK,
         GI::UI_DEADZONE,
         {key(SDL_SCANCODE_E), key(SDL_SCANCODE_PAGEDOWN),
          button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)}},
        {action::UI_ACCEPT,
         GI::UI_DEADZONE,
         {key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_KP_ENTER), key(SDL_SCANCODE_SPACE),
          button(SDL_CONTROLLER_BUTTON_A)}},
        {action::UI_CANCEL,
         GI::UI_DEADZONE,
         {key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_BACKSPACE), button(SDL_CONTROLLER_BUTTON_B)}},
        {action::ALT_ENTER,
         GI::UI_DEADZONE,
         {key(SDL_SCANCODE_RETURN, KEY_MOD_ALT), key(SDL_SCANCODE_F11)}},
        {action::RETURN, GI::UI_DEADZONE, {key(SDL_SCANCODE_TAB)}},
        {action::DEBUG, GI::UI_DEADZONE, {key(SDL_SCANCODE_F10)}},
        {action::CHEAT, GI::UI_DEADZONE, {key(SDL_SCANCODE_F9)}},
        {action::NEXT_LEVEL, GI::UI_DEADZONE, {key(SDL_SCANCODE_F6)}},
        {action::PREVIOUS_LEVEL, GI::UI_DEADZONE, {key(SDL_SCANCODE_F5)}},
        {action::TRAILER, GI::UI_DEADZONE, {key(SDL_SCANCODE_F8)}},
        {action::PS4_X, GI::UI_DEADZONE, {button(SDL_CONTROLLER_BUTTON_A)}},
    };
    return table;
}

// Actions that lose a faulty axis's bindings of its controller.
std::vector<std::string> actions_of_axis(int a) {
    // The numbers are SDL's controller axes: 0 and 1 are the left stick, 2 is the right stick's
    // horizontal, 4 and 5 are the triggers. The lists mirror the axis bindings in defaults_table,
    // so a change there needs the same change here.
    switch (a) {
        case 0:
            return {action::UI_LEFT, action::UI_RIGHT, action::LEFT_L, action::RIGHT_L};
        case 1:
            return {action::UI_UP, action::UI_DOWN};
        case 2:
            return {action::LEFT_R, action::RIGHT_R};
        case 4:
            return {action::UP_L};
        case 5:
            return {action::UP_R};
        default:
            return {};
    }
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// A stored window size the window can take: two integers from 1 to 16384.
bool read_window_size(const json& settings, int& w, int& h) {
    // `w` and `h` are written only on success, so the caller's values survive a missing or
    // malformed setting.
    if (!settings.is_object()) return false;
    auto video = settings.find("video");
    if (video == settings.end() || !video->is_object()) return false;
    auto res = video->find("window_resolution");
    if (res == video->end() || !res->is_array() || res->size() != 2) return false;
    const json& x = (*res)[0];
    const json& y = (*res)[1];
    // Checked as wide integers before narrowing, so a huge stored number is refused instead of
    // being cut down to some valid-looking size. A fractional number is refused too.
    if (!x.is_number_integer() || !y.is_number_integer()) return false;
    long long xw = x.get<long long>(), yh = y.get<long long>();
    if (xw < 1 || yh < 1 || xw > 16384 || yh > 16384) return false;
    w = static_cast<int>(xw);
    h = static_cast<int>(yh);
    return true;
}

}  // namespace

// --- vocabulary --------------------------------------------------------------------------------

const std::vector<std::string>& GeneralInputController::actions_to_remap() {
    // These are the actions written to and restored from the settings. Others found in stored
    // controls are ignored and keep their defaults.
    static const std::vector<std::string> v = {action::LEFT_L, action::RIGHT_L, action::UP_L,
                                               action::LEFT_R, action::RIGHT_R, action::UP_R,
                                               action::RESET,  action::PAUSE};
    return v;
}
const std::vector<std::string>& GeneralInputController::ui_actions() {
    static const std::vector<std::string> v = {action::UI_ACCEPT, action::UI_CANCEL};
    return v;
}
const std::vector<std::string>& GeneralInputController::axis_motions() {
    // Together with actions_to_remap and ui_actions this decides which presses let a controller
    // become the current device.
    static const std::vector<std::string> v = {
        action::LEFT_L, action::RIGHT_L, action::UP_L,     action::LEFT_R, action::RIGHT_R,
        action::UP_R,   action::UI_LEFT, action::UI_RIGHT, action::UI_UP,  action::UI_DOWN};
    return v;
}
const std::vector<std::string>& GeneralInputController::chara_actions() {
    // The position in this list is the index into touch_pressed_, so order and length must stay in
    // step with that array.
    static const std::vector<std::string> v = {action::LEFT_L, action::RIGHT_L, action::UP_L,
                                               action::LEFT_R, action::RIGHT_R, action::UP_R};
    return v;
}
const std::vector<std::string>& GeneralInputController::all_actions() {
    static const std::vector<std::string> v = [] {
        std::vector<std::string> names;
        for (const auto& d : defaults_table()) names.emplace_back(d.name);
        return names;
    }();
    return v;
}

// Replaces each action's whole binding list, so remapped bindings are lost. load_bindings relies
// on that to start from a known state before it restores the stored ones.
void GeneralInputController::apply_default_bindings(InputMap& map) {
    for (const auto& d : defaults_table()) {
        map.add_action(d.name, d.deadzone);
        map.action_set_deadzone(d.name, d.deadzone);
        map.action_set_events(d.name, d.bindings);
    }
}

// An action without a row in the table gives an empty list.
std::vector<InputEvent> GeneralInputController::default_bindings(const std::string& action) {
    for (const auto& d : defaults_table())
        if (action == d.name) return d.bindings;
    return {};
}

// Has the same shape as the stored "controls" setting: an object with one list of events per
// remappable action.
json GeneralInputController::default_controls() {
    json controls = json::object();
    for (const std::string& action : actions_to_remap()) {
        json list = json::array();
        for (const InputEvent& e : default_bindings(action)) list.push_back(e.to_json());
        controls[action] = std::move(list);
    }
    return controls;
}

// --- lifecycle ---------------------------------------------------------------------------------

GeneralInputController::GeneralInputController(std::string name) : Node(std::move(name)) {
    // Device changes and the full-screen key must work in the pause menu too.
    set_process_mode(ProcessMode::Always);
}

GeneralInputController::~GeneralInputController() {
    // The connected callback holds a raw `this`, so it must be cut before the object goes away.
    if (connected_map_) connected_map_->input_event.disconnect(event_connection_);
}

InputMap& GeneralInputController::map() {
    // A map set beforehand is kept; otherwise the tree's own is looked up once and remembered.
    // That lookup needs the node to be in a tree.
    if (!input_map) input_map = &InputMap::of(*tree());
    return *input_map;
}

void GeneralInputController::enter_tree() {
    Global& global = Global::get();
    global.general_input_controller = Handle<GeneralInputController>(this);
    last_action_device = global.mobile ? DEVICE_TOUCH : DEVICE_KEYBOARD;
    // Both start equal, so the starting device is not announced as a change.
    previous_action_device_ = last_action_device;
    InputMap& m = map();
    // Entering the tree again with the same map neither resets the bindings nor connects a second
    // time, which would handle every event twice.
    if (connected_map_ != &m) {
        if (connected_map_) connected_map_->input_event.disconnect(event_connection_);
        // The vocabulary exists from the start; stored bindings replace the defaults once the
        // settings are loaded.
        apply_default_bindings(m);
        event_connection_ =
            m.input_event.connect([this](const InputEvent& e) { on_input_event(e); });
        connected_map_ = &m;
    }
}

void GeneralInputController::exit_tree() {
    Global& global = Global::get();
    // Another controller may have registered itself since; its handle must not be cleared by this
    // one leaving.
    if (global.general_input_controller.get() == this) global.general_input_controller.reset();
}

void GeneralInputController::ready() {
    // The save store loads the settings during start-up; read them at the end of this frame.
    Handle<GeneralInputController> self(this);
    // The handle is checked when the call runs, because the node may be gone by then.
    call_deferred([self] {
        if (auto* me = self.get()) me->load_bindings();
    });

    InputMap& m = map();
    // Just the pads present now are watched for faulty axes. The serial is kept beside the device
    // number because a slot can be reused by another pad.
    for (int device : m.get_connected_joypads())
        start_controllers_.emplace_back(device, m.get_joy_connection_serial(device));
    // A timer supplied beforehand is used as it is; otherwise one is made here and started.
    if (!faulty_joystick_timer) {
        auto* timer = add<Timer>("FaultyJoystickTimer");
        timer->wait_time = DEFAULT_FAULTY_CHECK_SECONDS;
        timer->one_shot = true;
        timer->start();
        faulty_joystick_timer = Handle<Timer>(timer);
    }
    // The faulty-axis check ends when the timer fires, and the connection is dropped after that
    // one call.
    faulty_joystick_timer->timeout.connect(
        this, [this] { end_faulty_check(); }, CONNECT_ONE_SHOT);

    tree()->service<Display>().focus_changed.connect(this, [this](bool focused) {
        window_focused_ = focused;
        // Each time the window gains focus this countdown starts afresh; process runs it down.
        if (focused) focus_click_guard_ = FOCUS_CLICK_SECONDS;
    });
}

void GeneralInputController::process(double delta) {
    if (focus_click_guard_ > 0.0) focus_click_guard_ -= delta;
    // Called once per processed frame, so a strike means one frame with the axis far out.
    if (faulty_check_running_) watch_faulty_axes();
    update_pointer(delta);
}

// --- per event -----------------------------------------------------------------------------------

void GeneralInputController::on_input_event(const InputEvent& e) {
    InputMap& m = map();
    const bool mobile = Global::get().mobile;
    // Remembered before anything changes, because the end of the method compares against these to
    // decide whether to announce a new device.
    previous_action_device_ = last_action_device;
    previous_device_number_ = last_device_number;

    // Only the press that starts the toggle counts: other keys in the same frame must not flip
    // the window back.
    if (e.is_key() && !e.echo && m.last_event_pressed_any() &&
        m.was_pressed_by_last_event(action::ALT_ENTER)) {
        // Returning here keeps the full-screen key from changing the current device or reaching
        // the debug count.
        toggle_fullscreen();
        return;
    }

    // Must run before the device is updated: the guard does nothing once a controller is the
    // current device, and this very event may make it so.
    if (mobile && controller_connected_) touch_hold_guard(e);

    if (e.is_key()) {
        last_action_device = DEVICE_KEYBOARD;
        last_device_number = e.device;
    } else if (e.is_joypad()) {
        controller_connected_ = true;
        // A controller takes over only with an event that itself presses one of these actions;
        // a nudged stick, an unbound button or a stick still held from before leave it alone.
        bool presses = false;
        // Without a press in this event the three lists need not be searched. Since `presses`
        // stays false, the current device also stays as it was.
        if (m.last_event_pressed_any())
            for (const auto* list : {&actions_to_remap(), &ui_actions(), &axis_motions()})
                for (const std::string& action : *list)
                    if (!presses && m.was_pressed_by_last_event(action)) presses = true;
        if (presses) {
            last_action_device = DEVICE_CONTROLLER;
            last_device_number = e.device;
            // May reload all bindings when the pad has changed, so it is called just for a pad
            // that has really taken over.
            if (mobile) ps4_check(e.device);
        }
    } else if (e.is_touch()) {
        last_action_device = DEVICE_TOUCH;
        last_device_number = e.device;
    }

    if (m.last_event_pressed_any() && m.was_pressed_by_last_event(action::DEBUG)) {
        // The count is not reset between presses, so they need not come in quick succession.
        ++debug_key_count_;
        if (debug_key_count_ >= DEBUG_PRESSES_TO_UNLOCK) Global::get().allow_debug_controls = true;
    }

    // The debug keys are for whoever tests the game: they must not swap the shown button names.
    // The key's device number stays, so a change of number is still announced.
    if (m.event_is_action(e, action::DEBUG) || m.event_is_action(e, action::CHEAT))
        last_action_device = previous_action_device_;

    // A change of number alone is enough: going from controller 0 to controller 1 is announced
    // although the kind of device stays the same.
    if (last_action_device != previous_action_device_ ||
        last_device_number != previous_device_number_)
        device_changed.emit(last_action_device);
}

void GeneralInputController::toggle_fullscreen() {
    // Without both window callbacks the mode stays as it is, but on_size_changed is still called.
    if (window.get_mode && window.set_mode) {
        // Any mode other than windowed leads back to windowed, so an unexpected mode cannot leave
        // the key without effect.
        if (window.get_mode() == WindowAccess::Mode::Windowed) {
            window.set_mode(WindowAccess::Mode::Fullscreen);
        } else {
            window.set_mode(WindowAccess::Mode::Windowed);
            int w = 0, h = 0;
            // Returning to a window restores the stored size. If none is usable, the size is left
            // to the window.
            if (window.set_size && save_load.get_loaded_settings &&
                read_window_size(save_load.get_loaded_settings(), w, h))
                window.set_size(w, h);
        }
    }
    if (on_size_changed) on_size_changed();
}

// Keeps a finger's hold on a character action alive when a controller sends an event for the same
// action. With touch holding `left_l`-type input and a stick event arriving on that action, the
// action is pressed again at the end of the frame, after the event has been dealt with.
void GeneralInputController::touch_hold_guard(const InputEvent& e) {
    if (!e.is_joypad() || last_action_device == DEVICE_CONTROLLER) return;
    InputMap& m = map();
    const auto& charas = chara_actions();
    for (size_t i = 0; i < charas.size(); ++i) {
        if (!touch_pressed_[i] || !m.event_is_action(e, charas[i])) continue;
        Handle<GeneralInputController> self(this);
        std::string action = charas[i];
        call_deferred([self, action, i] {
            auto* me = self.get();
            // Checked again because the finger may have been lifted in the meantime; pressing then
            // would leave the action held with nothing to release it.
            if (me && me->touch_pressed_[i]) me->map().action_press(action);
        });
        // One action per event: the first held match in list order is handled and the rest are not
        // looked at.
        return;
    }
}

// Names that are not character actions are ignored.
void GeneralInputController::set_touch_pressed_chara_action(const std::string& action, bool state) {
    const auto& charas = chara_actions();
    for (size_t i = 0; i < charas.size(); ++i)
        if (charas[i] == action) touch_pressed_[i] = state;
}

// --- PlayStation pads on phones
// --------------------------------------------------------------------

void GeneralInputController::ps4_check(int device) {
    InputMap& m = map();
    uint64_t serial = m.get_joy_connection_serial(device);
    // Once per change of controller: reloading on every press would redo the whole map each time.
    if (device == ps4_checked_device_ && serial == ps4_checked_serial_) return;
    ps4_checked_device_ = device;
    ps4_checked_serial_ = serial;
    if (m.get_joy_name(device) == PS4_MOBILE_NAME) {
        ps4_mobile_device_ = device;
        ps4_mobile_bindings_ = true;
    } else {
        non_ps4_mobile_device_ = device;
        ps4_mobile_bindings_ = false;
    }
    // The flag set above takes effect here, since load_bindings rebuilds the map and then applies
    // or leaves out the adjustment.
    load_bindings();
}

// With the defaults, `up_l` is W, left shoulder, left trigger, D-pad up and `reset` is Back, R.
// Afterwards the third entry of `up_l` is Back and `reset` holds just button A, taken from PS4_X.
void GeneralInputController::apply_ps4_adjustment() {
    InputMap& m = map();
    std::vector<InputEvent> up = m.action_get_events(action::UP_L);
    std::vector<InputEvent> reset = m.action_get_events(action::RESET);
    const std::vector<InputEvent>& x = m.action_get_events(action::PS4_X);
    // The entries are found by position, so lists too short for that are left alone.
    if (up.size() < 3 || reset.empty() || x.empty()) return;
    // What was taken out and what was put in are both kept, so that get_bindings_to_store can undo
    // the change in what it returns.
    ps4_replaced_up_l_ = up[2];
    ps4_put_in_up_l_ = reset[0];
    ps4_replaced_reset_ = reset;
    ps4_put_in_reset_ = x[0];
    up[2] = reset[0];
    m.action_set_events(action::UP_L, up);
    m.action_set_events(action::RESET, {x[0]});
    ps4_adjustment_applied_ = true;
}

json GeneralInputController::get_bindings_to_store() const {
    // map() may look up and remember the map, so it is not const although nothing visible changes
    // here.
    InputMap& m = const_cast<GeneralInputController*>(this)->map();
    json controls = json::object();
    for (const std::string& action : actions_to_remap()) {
        std::vector<InputEvent> list = m.action_get_events(action);
        // The adjustment belongs to the connected pad, not to the player's choice, so it must not
        // end up in the settings. The two actions are undone independently: if the player remapped
        // `reset` but not `up_l`, just `up_l` gets its old entry back.
        if (ps4_adjustment_applied_) {
            // Take the adjustment out where it is still in place; a remapped entry stays.
            if (action == action::UP_L && list.size() >= 3 &&
                list[2].same_binding(ps4_put_in_up_l_))
                list[2] = ps4_replaced_up_l_;
            if (action == action::RESET && list.size() == 1 &&
                list[0].same_binding(ps4_put_in_reset_))
                list = ps4_replaced_reset_;
        }
        json stored = json::array();
        for (const InputEvent& e : list) stored.push_back(e.to_json());
        controls[action] = std::move(stored);
    }
    return controls;
}

// --- stored bindings
// ---------------------------------------------------------------------------------

void GeneralInputController::load_bindings() {
    InputMap& m = map();
    json settings =
        save_load.get_loaded_settings ? save_load.get_loaded_settings() : json::object();
    if (!settings.is_object()) settings = json::object();
    // Both branches below rebuild the map from the defaults, which takes the adjustment out.
    ps4_adjustment_applied_ = false;

    bool controller_overwritten = false;
    auto bools = settings.find("controls_bools");
    if (bools != settings.end()) {
        // Defaults go in first, so an action that is missing or unusable in the stored controls
        // still has bindings.
        apply_default_bindings(m);
        if (bools->is_object()) {
            auto flag = bools->find("controller_controls_overwitten");
            controller_overwritten =
                flag != bools->end() && flag->is_boolean() && flag->get<bool>();
        }
        auto controls = settings.find("controls");
        if (controls != settings.end()) restore_stored_controls(*controls);
    } else {
        // First start (or the controls were never remapped): store the defaults, but only when
        // what is stored differs, so an unchanged file is not rewritten at every start.
        apply_default_bindings(m);
        json defaults = json::object();
        for (const std::string& action : actions_to_remap()) {
            json list = json::array();
            for (const InputEvent& e : m.action_get_events(action)) list.push_back(e.to_json());
            defaults[action] = std::move(list);
        }
        auto stored = settings.find("controls");
        if ((stored == settings.end() || *stored != defaults) && save_load.save_settings)
            save_load.save_settings("controls", defaults);
    }

    // Applied over the restored bindings, and left out when the settings say the player has
    // changed the controller controls.
    if (ps4_mobile_bindings_ && !controller_overwritten) apply_ps4_adjustment();
    // Must come last: rebuilding the map brings back bindings to axes that were already found
    // faulty.
    disable_faulty_input();
}

// Expects the defaults to be in the map already. Each bad entry is passed over by itself, so one
// broken action does not cost the player the others.
void GeneralInputController::restore_stored_controls(const json& controls) {
    InputMap& m = map();
    if (!controls.is_object()) {
        log::print("Stored controls are not a dictionary: the default bindings are used");
        return;
    }
    size_t unknown = 0;
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        const std::string& action = it.key();
        if (!contains(actions_to_remap(), action)) {
            ++unknown;
            continue;
        }
        if (!it.value().is_array()) {
            log::print("Stored controls of " + action +
                       " are not a list: its default bindings are used");
            continue;
        }
        std::vector<InputEvent> list;
        size_t dropped = 0;
        for (const json& entry : it.value()) {
            std::optional<InputEvent> e = InputEvent::from_json(entry);
            bool duplicate = e && std::any_of(list.begin(), list.end(), [&](const InputEvent& b) {
                                 return b.same_binding(*e);
                             });
            // Unreadable entries, repeats and entries beyond the limit are all counted as dropped.
            // A stored list of A, A and one unreadable entry gives the single binding A and a
            // count of 2.
            if (!e || duplicate || list.size() >= MAX_STORED_BINDINGS) {
                ++dropped;
                continue;
            }
            list.push_back(*e);
        }
        // Setting an empty list would leave the action without any input, so the defaults stay
        // instead.
        if (list.empty()) {
            log::print("Stored controls of " + action +
                       " hold no usable binding: its default bindings are used");
            continue;
        }
        if (dropped > 0)
            log::print("Stored controls of " + action + ": " + std::to_string(dropped) +
                       " unusable entries dropped");
        m.action_set_events(action, list);
    }
    if (unknown > 0)
        log::print("Stored controls: " + std::to_string(unknown) + " unknown actions ignored");
}

// --- faulty axes
// -------------------------------------------------------------------------------------

void GeneralInputController::watch_faulty_axes() {
    InputMap& m = map();
    for (const auto& [device, serial] : start_controllers_) {
        if (m.get_joy_connection_serial(device) != serial) continue;  // unplugged since
        for (int a = 0; a < FAULTY_AXES_CHECKED; ++a) {
            // Both directions count, and a value exactly at the limit counts too.
            if (std::fabs(m.get_joy_axis(device, a)) < FAULTY_AXIS_MAGNITUDE) continue;
            auto it = std::find_if(strikes_.begin(), strikes_.end(), [&](const Strike& s) {
                return s.device == device && s.axis == a;
            });
            // Strikes add up over the whole check and need not be consecutive; an axis that swings
            // back keeps its count.
            if (it == strikes_.end())
                strikes_.push_back({device, a, 1});
            else
                ++it->count;
        }
    }
}

void GeneralInputController::end_faulty_check() {
    // Ends the check once; a later call must not add the same axes to the disabled list again.
    if (!faulty_check_running_) return;
    faulty_check_running_ = false;
    for (const Strike& s : strikes_) {
        // An axis must exceed the strike limit, not just reach it.
        if (s.count <= FAULTY_AXIS_STRIKES) continue;
        uint64_t serial = 0;
        // The serial noted at start-up is used, not the current one, so the entry stays tied to
        // the pad that was watched.
        for (const auto& [device, start_serial] : start_controllers_)
            if (device == s.device) serial = start_serial;
        disabled_.push_back({s.device, s.axis, serial});
    }
    disable_faulty_input();
}

// Runs when the check ends and after every load of the bindings, so repeating it must do no harm:
// bindings already gone are not found again, and an axis already ignored is passed over.
void GeneralInputController::disable_faulty_input() {
    InputMap& m = map();
    for (const DisabledAxis& d : disabled_) {
        // The right stick's vertical axis and the axes past the triggers drive nothing by
        // default: a drift there is left alone, as is any binding the player gave it.
        const std::vector<std::string> driven = actions_of_axis(d.axis);
        if (driven.empty()) continue;
        int removed = 0;
        for (const std::string& action : driven) {
            // A copy, so erasing from the map does not disturb the loop.
            std::vector<InputEvent> list = m.action_get_events(action);
            for (const InputEvent& b : list) {
                // Matches bindings made for this very device number. The defaults are for all
                // devices and are dealt with further down.
                if (b.type == InputEventType::JoypadMotion && b.device == d.device &&
                    b.axis == d.axis) {
                    m.action_erase_event(action, b);
                    log::print("Disabling device " + std::to_string(d.device) + " on axis " +
                               std::to_string(d.axis));
                    ++removed;
                }
            }
        }
        // Bindings for every controller stay for the sound pads, so the faulty pad's axis itself
        // is made to press nothing; a pad plugged in later in the same slot is not touched.
        if (m.get_joy_connection_serial(d.device) == d.serial && d.serial != 0 &&
            !m.is_joy_axis_ignored(d.device, d.axis)) {
            m.set_joy_axis_ignored(d.device, d.axis, true);
            // Logged here just when the loop above removed nothing, so the same axis is not
            // reported twice in one pass.
            if (removed == 0)
                log::print("Disabling device " + std::to_string(d.device) + " on axis " +
                           std::to_string(d.axis));
        }
    }
}

std::vector<std::pair<int, int>> GeneralInputController::disabled_axes() const {
    // Each pair is device number, then axis number.
    std::vector<std::pair<int, int>> out;
    for (const DisabledAxis& d : disabled_) out.emplace_back(d.device, d.axis);
    return out;
}

// --- mouse pointer
// -------------------------------------------------------------------------------------

void GeneralInputController::update_pointer(double delta) {
    Vec2 position = map().get_mouse_position();
    // Any movement restarts the idle time and shows a hidden pointer in the same frame.
    if (position != last_pointer_position_) {
        last_pointer_position_ = position;
        pointer_idle_ = 0.0;
        if (pointer_hidden_) {
            pointer_hidden_ = false;
            if (window.set_pointer_visible) window.set_pointer_visible(true);
        }
        return;
    }
    if (pointer_hidden_) return;
    // The frame that reaches the limit still returns here, so hiding happens in a later frame.
    if (pointer_idle_ < POINTER_IDLE_SECONDS) {
        pointer_idle_ += delta;
        return;
    }
    // Hiding a pointer that sits over another window would hide it there; try again next frame.
    if (window.pointer_over_focused_window && !window.pointer_over_focused_window()) return;
    // Remembered even when there is no callback, so the pointer is hidden once and not on every
    // following frame.
    pointer_hidden_ = true;
    if (window.set_pointer_visible) window.set_pointer_visible(false);
}

}  // namespace sb::game
