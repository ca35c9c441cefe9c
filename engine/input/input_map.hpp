// The action map: named actions with ordered bindings, the live state of every action, and what
// the map knows about the connected controllers.
//
// Every binding that holds an action is tracked on its own (a key, a controller's button, one
// direction of a controller's axis, a finger, or a press from code), and an action is pressed while
// any of them holds it. So releasing one key, unplugging one controller or an axis returning to
// rest never drops what another device still holds.
//
// "Just pressed" and "just released" have two clocks: read from a fixed step, they are true during
// the first fixed step that runs after the change; read anywhere else, during the frame in which
// the change happened. A press that arrives before a frame's fixed steps is therefore seen by both
// that frame and its first step, and a tap pressed and released between two steps still reads as
// just pressed (and just released) in the next step.
//
// Reach the map of a tree with `InputMap::of(tree)`; a map made on its own runs on a manual clock
// (`set_manual_clock`).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/input/input_event.hpp"

namespace sb {

class SceneTree;

// The controller families SDL tells apart; PlayStation pads report their own.
enum class JoypadType : uint8_t {
    Unknown,
    Xbox360,
    XboxOne,
    PS3,
    PS4,
    PS5,
    SwitchPro,
    JoyConLeft,
    JoyConRight,
    JoyConPair,
    Virtual,
    Other,
};
const char* joypad_type_name(JoypadType type);
bool is_playstation(JoypadType type);

class InputMap {
  public:
    static constexpr float DEFAULT_DEADZONE = 0.5f;
    static constexpr int MAX_JOYPADS = 16;
    static constexpr int MAX_JOY_AXES = 16;
    static constexpr int MAX_JOY_BUTTONS = 32;

    InputMap() = default;
    ~InputMap();
    InputMap(const InputMap&) = delete;
    InputMap& operator=(const InputMap&) = delete;

    // The map of `tree`, made on first use and following the tree's frames and fixed steps.
    static InputMap& of(SceneTree& tree);
    // Follows `tree`'s clock (the tree must outlive the map, or call `detach` first).
    void attach(SceneTree& tree);
    void detach();
    // The clock of a map without a tree: the frame and the next fixed step, and whether a fixed
    // step is running now.
    void set_manual_clock(uint64_t frame, uint64_t step, bool in_step);

    // --- actions ------------------------------------------------------------------------------
    // Adds an action with no bindings (an existing one keeps its bindings, takes the dead zone).
    void add_action(const std::string& action, float deadzone = DEFAULT_DEADZONE);
    bool has_action(const std::string& action) const;
    void erase_action(const std::string& action);
    // Names in the order they were added.
    std::vector<std::string> get_actions() const;
    void action_set_deadzone(const std::string& action, float deadzone);
    float action_get_deadzone(const std::string& action) const;

    // Appends a binding; duplicates and events that cannot be bound are ignored. Returns whether
    // it was added.
    bool action_add_event(const std::string& action, const InputEvent& binding);
    void action_erase_event(const std::string& action, const InputEvent& binding);
    void action_erase_events(const std::string& action);
    // Replaces the bindings in order (duplicates and unbindable events dropped).
    void action_set_events(const std::string& action, const std::vector<InputEvent>& bindings);
    // The bindings in order; empty for an unknown action.
    const std::vector<InputEvent>& action_get_events(const std::string& action) const;
    bool action_has_event(const std::string& action, const InputEvent& binding) const;

    // --- matching an event against an action ----------------------------------------------------
    // The event is one of the action's bindings (any direction of a bound axis).
    bool event_is_action(const InputEvent& event, const std::string& action) const;
    // ... and it presses the action: a key, button or finger going down (a repeat only with
    // `allow_echo`), or an axis deflected at least the dead zone the bound way.
    bool event_is_action_pressed(const InputEvent& event, const std::string& action,
                                 bool allow_echo = false) const;
    bool event_is_action_released(const InputEvent& event, const std::string& action) const;

    // --- feeding events
    // --------------------------------------------------------------------------- Takes an event
    // into the state, then emits `input_event` with it.
    void parse_input_event(const InputEvent& event);
    // Whether the event being handled now (or the last one) newly pressed one of the action's
    // bindings. Listeners of `input_event` use it to tell a fresh press from a held one.
    bool was_pressed_by_last_event(const std::string& action) const;
    // Whether the last event newly pressed a binding of any action (a cheap test first).
    bool last_event_pressed_any() const { return last_event_presses_ > 0; }
    Signal<const InputEvent&> input_event;

    // --- action state -------------------------------------------------------------------------
    bool is_action_pressed(const std::string& action) const;
    bool is_action_just_pressed(const std::string& action) const;
    bool is_action_just_released(const std::string& action) const;
    // 0 to 1: the strongest binding holding the action (axes scaled past the dead zone).
    float get_action_strength(const std::string& action) const;
    // Strength of `positive` minus strength of `negative`.
    float get_axis(const std::string& negative, const std::string& positive) const;

    // Presses and releases an action from code (touch controls, replays). A release from code
    // lets go of what code pressed; devices that hold the action keep holding it.
    void action_press(const std::string& action, float strength = 1.0f);
    void action_release(const std::string& action);
    // Lets go of everything that holds the action, code and devices alike.
    void action_release_all_sources(const std::string& action);
    // Lets go of every key (the window lost the keyboard focus, say).
    void release_keyboard();
    // Lets go of everything.
    void release_all();

    // --- controllers ----------------------------------------------------------------------------
    // Devices report connections; an unplugged controller lets go of what it held.
    void joy_connected(int device, const std::string& name, JoypadType type);
    void joy_disconnected(int device);
    bool is_joy_connected(int device) const;
    // Connected controller slots in ascending order.
    std::vector<int> get_connected_joypads() const;
    std::string get_joy_name(int device) const;
    JoypadType get_joy_type(int device) const;
    // Counts connections, so a slot reused by another controller reads differently.
    uint64_t get_joy_connection_serial(int device) const;
    // The last value of a controller's axis (0 when unknown).
    float get_joy_axis(int device, int axis) const;
    bool is_joy_button_pressed(int device, int button) const;
    // An ignored axis presses nothing until the controller is unplugged (a faulty stick, say);
    // its value can still be read.
    void set_joy_axis_ignored(int device, int axis, bool ignored);
    bool is_joy_axis_ignored(int device, int axis) const;
    Signal<int, bool> joy_connection_changed;

    // --- keys, pointer
    // ----------------------------------------------------------------------------
    bool is_physical_key_pressed(int physical_keycode) const;
    Vec2 get_mouse_position() const { return mouse_position_; }

  private:
    struct Source {
        uint64_t key = 0;
        float strength = 0.0f;
    };
    struct Action {
        std::string name;
        float deadzone = DEFAULT_DEADZONE;
        std::vector<InputEvent> bindings;
        std::vector<Source> sources;
        float strength = 0.0f;
        uint64_t pressed_frame = UINT64_MAX;
        uint64_t pressed_step = UINT64_MAX;
        uint64_t released_frame = UINT64_MAX;
        uint64_t released_step = UINT64_MAX;
        uint64_t last_source_press = 0;  // serial of the event that last added a source
        bool alive = true;
    };
    struct Joypad {
        bool connected = false;
        std::string name;
        JoypadType type = JoypadType::Unknown;
        uint64_t serial = 0;
        std::array<float, MAX_JOY_AXES> axes{};
        uint32_t buttons = 0;
        uint32_t ignored_axes = 0;
    };

    Action* find(const std::string& action);
    const Action* find(const std::string& action) const;
    bool binding_matches(const InputEvent& binding, const InputEvent& event) const;
    float binding_strength(const Action& action, const InputEvent& binding,
                           const InputEvent& event) const;
    void set_source(Action& action, uint64_t key, float strength);
    void drop_sources(Action& action, uint64_t mask, uint64_t value);
    void drop_sources_everywhere(uint64_t mask, uint64_t value);
    // A press holds every action bound to `e` from source `key`; a release lets `key` go
    // everywhere.
    void press_or_release(const InputEvent& e, uint64_t key);
    void refresh(Action& action, bool was_pressed);
    void take_axis(const InputEvent& event);
    uint64_t frame() const;
    uint64_t step() const;
    bool in_step() const;

    std::vector<Action> actions_;
    std::unordered_map<std::string, size_t> index_;
    std::array<Joypad, MAX_JOYPADS> joypads_{};
    uint64_t joy_serial_ = 0;
    std::vector<int> keys_down_;
    Vec2 mouse_position_;
    uint64_t event_serial_ = 0;
    int last_event_presses_ = 0;

    SceneTree* tree_ = nullptr;
    Connection step_begin_ = 0;
    Connection step_end_ = 0;
    bool tree_in_step_ = false;
    uint64_t manual_frame_ = 0;
    uint64_t manual_step_ = 0;
    bool manual_in_step_ = false;
};

}  // namespace sb
