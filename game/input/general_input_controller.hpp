// The input tracker: the game's action vocabulary and default bindings, which device the player is
// using, the stored bindings, the guard against controllers whose axes move on their own, and a
// few global keys (full screen, unlocking the debug controls). It also hides an idle pointer and,
// on phones, keeps a finger's character action from being released by controller events.
//
// It reaches the save store, the window and the screen scaler through the small access structs
// below, so it can be built and tested before (and without) them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/timer.hpp"
#include "engine/input/input_map.hpp"

namespace sb::game {

// The two operations of the save store the tracker needs.
struct SettingsAccess {
    std::function<nlohmann::ordered_json()> get_loaded_settings;
    std::function<void(const std::string&, const nlohmann::ordered_json&)> save_settings;
};
// Access to any object with the save store's two operations (the save store itself).
template <class Store>
SettingsAccess settings_access_of(Store& store) {
    return {[&store] { return store.get_loaded_settings(); },
            [&store](const std::string& key, const nlohmann::ordered_json& value) {
                store.save_settings(key, value);
            }};
}

// What the tracker asks of the window; any member left empty is skipped.
struct WindowAccess {
    enum class Mode { Windowed, Fullscreen, Maximized, Minimized };
    std::function<Mode()> get_mode;
    std::function<void(Mode)> set_mode;
    std::function<void(int width, int height)> set_size;
    std::function<void(bool visible)> set_pointer_visible;
    // The pointer lies inside the window's rectangle and the window has the focus.
    std::function<bool()> pointer_over_focused_window;
};

class GeneralInputController : public Node {
  public:
    // Device codes of `last_action_device`.
    static constexpr int DEVICE_KEYBOARD = 0;
    static constexpr int DEVICE_CONTROLLER = 1;
    static constexpr int DEVICE_TOUCH = 2;

    // Presses of `debug` that unlock the debug controls.
    static constexpr int DEBUG_PRESSES_TO_UNLOCK = 5;
    // Faulty-axis check: an axis read this far from rest on more than this many frames.
    static constexpr float FAULTY_AXIS_MAGNITUDE = 0.5f;
    static constexpr int FAULTY_AXIS_STRIKES = 30;
    static constexpr int FAULTY_AXES_CHECKED = 11;  // axis numbers 0 to 10
    // Length of the check period when the scene gives no timer of its own.
    static constexpr double DEFAULT_FAULTY_CHECK_SECONDS = 2.0;
    // The pointer hides after this long without moving.
    static constexpr double POINTER_IDLE_SECONDS = 1.0;
    // Stored bindings kept per action; more is damage, not a player's choice.
    static constexpr size_t MAX_STORED_BINDINGS = 32;
    // Dead zones: how far a stick or trigger must go to press an action.
    static constexpr float CHARA_DEADZONE = 0.4f;
    static constexpr float UI_DEADZONE = 0.5f;
    // The name a PlayStation pad reports on phones.
    static constexpr const char* PS4_MOBILE_NAME = "PlayStation Controller";

    explicit GeneralInputController(std::string name = "GeneralInputController");
    ~GeneralInputController() override;

    // --- set by the scene ---------------------------------------------------------------------
    SettingsAccess save_load;
    // One-shot timer that starts with the scene and ends the faulty-axis check period; when
    // absent, the tracker makes its own of DEFAULT_FAULTY_CHECK_SECONDS.
    Handle<Timer> faulty_joystick_timer;
    // The screen scaler's reaction to a change of the window's size or mode.
    std::function<void()> on_size_changed;
    WindowAccess window;
    // The action map; the tree's own when left empty.
    InputMap* input_map = nullptr;

    // --- state others read ----------------------------------------------------------------------
    int last_action_device = DEVICE_KEYBOARD;
    int last_device_number = 0;
    Signal<int> device_changed;

    // --- operations
    // ------------------------------------------------------------------------------- Called by the
    // touch controls whenever they press or release a character action.
    void set_touch_pressed_chara_action(const std::string& action, bool state);
    // Removes the bindings of the disabled controller axes (again, after a reset to defaults).
    void disable_faulty_input();
    bool get_if_ps4_mobile_bindings() const { return ps4_mobile_bindings_; }
    // Restores the stored bindings over the defaults, or stores the defaults on a first start.
    void load_bindings();
    // The eight remappable actions' bindings as they should be stored: the live map without the
    // PlayStation-on-phone adjustment. The controls menu stores this.
    nlohmann::ordered_json get_bindings_to_store() const;

    // --- the vocabulary
    // ---------------------------------------------------------------------------
    static const std::vector<std::string>& actions_to_remap();
    static const std::vector<std::string>& ui_actions();
    static const std::vector<std::string>& axis_motions();
    static const std::vector<std::string>& chara_actions();
    // Every action the game uses, in a fixed order.
    static const std::vector<std::string>& all_actions();
    // Puts every action of the vocabulary into `map` with its dead zone and default bindings.
    static void apply_default_bindings(InputMap& map);
    // The default bindings of one action.
    static std::vector<InputEvent> default_bindings(const std::string& action);
    // The stored form of the eight remappable actions' defaults.
    static nlohmann::ordered_json default_controls();

    // Controllers the faulty-axis check disabled, as (controller, axis) pairs.
    std::vector<std::pair<int, int>> disabled_axes() const;
    bool is_faulty_check_running() const { return faulty_check_running_; }
    int debug_key_count() const { return debug_key_count_; }
    bool is_pointer_hidden() const { return pointer_hidden_; }

  protected:
    void enter_tree() override;
    void ready() override;
    void exit_tree() override;
    void process(double delta) override;

  private:
    struct Strike {
        int device = 0;
        int axis = 0;
        int count = 0;
    };
    struct DisabledAxis {
        int device = 0;
        int axis = 0;
        uint64_t serial = 0;  // the connection the check watched
    };

    InputMap& map();
    void on_input_event(const InputEvent& event);
    void toggle_fullscreen();
    void touch_hold_guard(const InputEvent& event);
    void ps4_check(int device);
    void apply_ps4_adjustment();
    void restore_stored_controls(const nlohmann::ordered_json& controls);
    void watch_faulty_axes();
    void end_faulty_check();
    void update_pointer(double delta);

    Connection event_connection_ = 0;
    InputMap* connected_map_ = nullptr;
    int previous_action_device_ = DEVICE_KEYBOARD;
    int previous_device_number_ = 0;
    bool controller_connected_ = false;
    std::array<bool, 6> touch_pressed_{};

    bool pointer_hidden_ = false;
    double pointer_idle_ = 0.0;
    Vec2 last_pointer_position_;

    std::vector<std::pair<int, uint64_t>> start_controllers_;  // slot and connection serial
    std::vector<Strike> strikes_;
    std::vector<DisabledAxis> disabled_;
    bool faulty_check_running_ = true;

    int debug_key_count_ = 0;

    int ps4_mobile_device_ = -1;
    int non_ps4_mobile_device_ = -1;
    bool ps4_mobile_bindings_ = false;
    // The pad the PlayStation check last ran for, so it runs once per change of controller.
    int ps4_checked_device_ = -1;
    uint64_t ps4_checked_serial_ = 0;
    // What the adjustment replaced and put in, to take it out again for storing.
    bool ps4_adjustment_applied_ = false;
    InputEvent ps4_replaced_up_l_;
    InputEvent ps4_put_in_up_l_;
    std::vector<InputEvent> ps4_replaced_reset_;
    InputEvent ps4_put_in_reset_;
};

}  // namespace sb::game
