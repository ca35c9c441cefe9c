/*
 * Turns device events into the state of named actions and answers queries about it.
 * parse_input_event updates the raw device record, then adds or drops sources, the packed keys
 * saying what holds an action. An action is pressed while it has at least one source, and refresh
 * stamps the frame and step where that changes. A release drops its source key from every action
 * without looking at bindings, so a key held across a rebinding is still let go. The signal goes
 * out last, so listeners see the new state. Frame and step come from the attached SceneTree or the
 * manual clock.
 */
#include "engine/input/input_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"

namespace sb {

namespace {

// A source key packs what holds an action: the kind in the top byte, the controller slot in the
// next one, and the key, button, axis direction or finger below.
enum SourceKind : uint64_t {
    SOURCE_KEY = 1,
    SOURCE_BUTTON = 2,
    SOURCE_AXIS = 3,
    SOURCE_TOUCH = 4,
    // Used by action_press and action_release. No device event makes this kind, so letting go of a
    // key or button cannot end a press made from code.
    SOURCE_CODE = 5,
};
// drop_sources compares a key under a mask. The kind mask alone selects everything from one kind
// of device, and joined with the device mask it selects one controller's buttons or axes.
constexpr uint64_t KIND_MASK = 0xFFull << 56;
constexpr uint64_t DEVICE_MASK = 0xFFull << 48;
constexpr uint64_t ALL_BITS = ~0ull;
// Lies above the 32 bits a key code can fill and below the device byte, so layout code 4 and
// physical code 4 give different sources.
constexpr uint64_t LAYOUT_KEY_BIT = 1ull << 40;

uint64_t source(uint64_t kind, int device, uint64_t code) {
    // Button 9 on controller 2 becomes 2 in the top byte, 2 in the next and 9 below. Masking the
    // device to eight bits turns -1 into 255, which keeps it from spilling into the kind.
    return (kind << 56) | (static_cast<uint64_t>(device & 0xFF) << 48) | (code & 0xFFFFFFFFFFFFull);
}
uint64_t key_source(const InputEvent& e) {
    // The physical code wins when there is one, so press and release of a key give the same source
    // even if the layout changed between them.
    if (e.physical_keycode != 0)
        return source(SOURCE_KEY, 0, static_cast<uint32_t>(e.physical_keycode));
    return source(SOURCE_KEY, 0, LAYOUT_KEY_BIT | static_cast<uint32_t>(e.keycode));
}
uint64_t axis_source(int device, int axis, bool negative) {
    // Each axis takes two neighbouring codes, one per direction: axis 1 gives 2 for positive and 3
    // for negative. The two directions can thus hold an action separately.
    return source(SOURCE_AXIS, device, static_cast<uint64_t>(axis) * 2 + (negative ? 1 : 0));
}

const std::vector<InputEvent>& no_events() {
    // One shared empty list lets action_get_events return a reference even for an unknown action.
    static const std::vector<InputEvent> empty;
    return empty;
}

bool device_matches(int binding_device, int event_device) {
    return binding_device == InputEvent::ALL_DEVICES || binding_device == event_device;
}

float clean_axis(float v) {
    // NaN has to be caught before the clamp, because its comparisons are all false and it would
    // pass through unchanged. Infinities also count as centred here rather than as full
    // deflection.
    if (!std::isfinite(v)) return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

const char* joypad_type_name(JoypadType type) {
    switch (type) {
        case JoypadType::Unknown:
            return "unknown";
        case JoypadType::Xbox360:
            return "xbox360";
        case JoypadType::XboxOne:
            return "xboxone";
        case JoypadType::PS3:
            return "ps3";
        case JoypadType::PS4:
            return "ps4";
        case JoypadType::PS5:
            return "ps5";
        case JoypadType::SwitchPro:
            return "switch_pro";
        case JoypadType::JoyConLeft:
            return "joycon_left";
        case JoypadType::JoyConRight:
            return "joycon_right";
        case JoypadType::JoyConPair:
            return "joycon_pair";
        case JoypadType::Virtual:
            return "virtual";
        case JoypadType::Other:
            return "other";
    }
    return "unknown";
}

bool is_playstation(JoypadType type) {
    return type == JoypadType::PS3 || type == JoypadType::PS4 || type == JoypadType::PS5;
}

// --- clock -------------------------------------------------------------------------------------

InputMap::~InputMap() {
    // The connected callbacks capture this object, so they must be disconnected before it goes
    // away.
    detach();
}

// The usual way to get a tree's map. The first call attaches it to the tree's step signals; later
// calls find tree_ already set and do not connect a second time.
InputMap& InputMap::of(SceneTree& tree) {
    InputMap& map = tree.service<InputMap>();
    if (map.tree_ != &tree) map.attach(tree);
    return map;
}

void InputMap::attach(SceneTree& tree) {
    detach();
    tree_ = &tree;
    // Starts as outside a step. A map attached while a step is running reports being between steps
    // until the next physics_frame signal.
    tree_in_step_ = false;
    step_begin_ = tree.physics_frame.connect([this] { tree_in_step_ = true; });
    step_end_ = tree.physics_frame_end.connect([this] { tree_in_step_ = false; });
}

void InputMap::detach() {
    // Makes a second call harmless, which attach and the destructor rely on. Past this point the
    // tree is used, so it must still be alive.
    if (!tree_) return;
    tree_->physics_frame.disconnect(step_begin_);
    tree_->physics_frame_end.disconnect(step_end_);
    tree_ = nullptr;
    tree_in_step_ = false;
}

// These values count only while no tree is attached; frame, step and in_step prefer the tree.
void InputMap::set_manual_clock(uint64_t frame, uint64_t step, bool in_step) {
    manual_frame_ = frame;
    manual_step_ = step;
    manual_in_step_ = in_step;
}

// While a step runs, the tree's step count is that step's number; between steps it is the number
// of the next one. Either way it is the step that should see a change made now.
uint64_t InputMap::frame() const {
    return tree_ ? tree_->frames_drawn() : manual_frame_;
}
uint64_t InputMap::step() const {
    return tree_ ? tree_->physics_frames() : manual_step_;
}
bool InputMap::in_step() const {
    return tree_ ? tree_in_step_ : manual_in_step_;
}

// --- actions -----------------------------------------------------------------------------------

InputMap::Action* InputMap::find(const std::string& action) {
    // The index maps a name to a position in actions_. A returned pointer should not be kept
    // across adding or erasing an action, since either may move the elements.
    auto it = index_.find(action);
    return it == index_.end() ? nullptr : &actions_[it->second];
}

const InputMap::Action* InputMap::find(const std::string& action) const {
    auto it = index_.find(action);
    return it == index_.end() ? nullptr : &actions_[it->second];
}

void InputMap::add_action(const std::string& action, float deadzone) {
    if (Action* a = find(action)) {
        a->deadzone = deadzone;
        return;
    }
    Action a;
    a.name = action;
    a.deadzone = std::clamp(std::isfinite(deadzone) ? deadzone : DEFAULT_DEADZONE, 0.0f, 1.0f);
    // The position is taken before the push, so it is the slot the new action is about to fill.
    // Swapping the two lines would store an index one too high.
    index_.emplace(action, actions_.size());
    actions_.push_back(std::move(a));
}

bool InputMap::has_action(const std::string& action) const {
    return find(action) != nullptr;
}

void InputMap::erase_action(const std::string& action) {
    auto it = index_.find(action);
    if (it == index_.end()) return;
    // The action's sources go with it, so a held action that is erased leaves no release stamp
    // behind.
    actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Every action behind the erased one moves down a slot: after erasing the second of three, the
    // third goes from index 2 to 1. The index is therefore rebuilt as a whole.
    index_.clear();
    for (size_t i = 0; i < actions_.size(); ++i) index_.emplace(actions_[i].name, i);
}

std::vector<std::string> InputMap::get_actions() const {
    std::vector<std::string> names;
    names.reserve(actions_.size());
    for (const Action& a : actions_) names.push_back(a.name);
    return names;
}

void InputMap::action_set_deadzone(const std::string& action, float deadzone) {
    if (Action* a = find(action))
        a->deadzone = std::clamp(std::isfinite(deadzone) ? deadzone : DEFAULT_DEADZONE, 0.0f, 1.0f);
}

float InputMap::action_get_deadzone(const std::string& action) const {
    const Action* a = find(action);
    return a ? a->deadzone : DEFAULT_DEADZONE;
}

// Returns false for an unknown action, a kind that cannot be bound, or a binding the action
// already has. Modifiers take part in that comparison, so S and Ctrl+S can both be bound.
bool InputMap::action_add_event(const std::string& action, const InputEvent& binding) {
    Action* a = find(action);
    if (!a || !binding.is_bindable()) return false;
    for (const InputEvent& b : a->bindings)
        if (b.same_binding(binding)) return false;
    InputEvent stored = binding;
    // A captured event can be passed in directly: its press state is cleared and its axis value
    // becomes a plain direction, so 0.6 is stored as 1.
    stored.pressed = false;
    stored.echo = false;
    if (stored.type == InputEventType::JoypadMotion)
        stored.axis_value = std::signbit(binding.axis_value) ? -1.0f : 1.0f;
    a->bindings.push_back(stored);
    return true;
}

// Only future matching changes. A source that this binding already added stays until its key,
// button or finger is released or its axis next reports.
void InputMap::action_erase_event(const std::string& action, const InputEvent& binding) {
    Action* a = find(action);
    if (!a) return;
    auto& list = a->bindings;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const InputEvent& b) { return b.same_binding(binding); }),
               list.end());
}

void InputMap::action_erase_events(const std::string& action) {
    if (Action* a = find(action)) a->bindings.clear();
}

void InputMap::action_set_events(const std::string& action,
                                 const std::vector<InputEvent>& bindings) {
    Action* a = find(action);
    if (!a) return;
    a->bindings.clear();
    // Adding them one by one applies the usual checks, so duplicates and kinds that cannot be
    // bound are silently skipped and the rest keep their order.
    for (const InputEvent& b : bindings) action_add_event(action, b);
}

const std::vector<InputEvent>& InputMap::action_get_events(const std::string& action) const {
    const Action* a = find(action);
    return a ? a->bindings : no_events();
}

bool InputMap::action_has_event(const std::string& action, const InputEvent& binding) const {
    const Action* a = find(action);
    if (!a) return false;
    for (const InputEvent& b : a->bindings)
        if (b.same_binding(binding)) return true;
    return false;
}

// --- matching ----------------------------------------------------------------------------------

bool InputMap::binding_matches(const InputEvent& b, const InputEvent& e) const {
    switch (b.type) {
        case InputEventType::Key:
            if (e.type != InputEventType::Key) return false;
            // The event must hold at least the binding's modifiers; extra ones do not matter. A
            // Ctrl binding (2) matches an event with Shift and Ctrl (3), because 3 & 2 is 2, but
            // not one with Shift alone (1).
            if ((e.modifiers & b.modifiers) != b.modifiers) return false;
            // With a physical code in the binding, the layout code is not consulted at all.
            if (b.physical_keycode != 0) return e.physical_keycode == b.physical_keycode;
            // A binding with neither code must match nothing; without the zero test it would match
            // any event that carries no layout code.
            return b.keycode != 0 && e.keycode == b.keycode;
        case InputEventType::JoypadButton:
            return e.type == InputEventType::JoypadButton && e.button_index == b.button_index &&
                   device_matches(b.device, e.device);
        case InputEventType::JoypadMotion:
            // Direction is not compared here, so a match means only that the right axis moved.
            // Callers compare the sign of the value themselves.
            return e.type == InputEventType::JoypadMotion && e.axis == b.axis &&
                   device_matches(b.device, e.device);
        case InputEventType::ScreenTouch:
            return e.type == InputEventType::ScreenTouch && e.index == b.index;
        default:
            return false;
    }
}

// How strongly `event` holds `binding` of `action`; 0 when it does not.
float InputMap::binding_strength(const Action& a, const InputEvent& b, const InputEvent& e) const {
    if (b.type != InputEventType::JoypadMotion) return 1.0f;
    // Multiplying by the binding's direction makes movement towards it positive: a value of -0.75
    // against a negative binding gives 0.75, against a positive one -0.75.
    float along = clean_axis(e.axis_value) * (std::signbit(b.axis_value) ? -1.0f : 1.0f);
    if (along <= 0.0f || along < a.deadzone) return 0.0f;
    // A dead zone of 1 leaves no range to scale over, and the division below would be by zero.
    if (a.deadzone >= 1.0f) return 1.0f;
    // Rescales what lies beyond the dead zone to the full range, so strength starts at 0 instead
    // of jumping. With a dead zone of 0.5, a value of 0.75 gives 0.25 / 0.5 = 0.5.
    return std::clamp((along - a.deadzone) / (1.0f - a.deadzone), 0.0f, 1.0f);
}

bool InputMap::event_is_action(const InputEvent& event, const std::string& action) const {
    const Action* a = find(action);
    if (!a) return false;
    for (const InputEvent& b : a->bindings)
        if (binding_matches(b, event)) return true;
    return false;
}

// Judges the event on its own, without looking at the action's current state. One binding that
// passes is enough.
bool InputMap::event_is_action_pressed(const InputEvent& event, const std::string& action,
                                       bool allow_echo) const {
    const Action* a = find(action);
    if (!a) return false;
    for (const InputEvent& b : a->bindings) {
        if (!binding_matches(b, event)) continue;
        if (event.type == InputEventType::JoypadMotion) {
            float along =
                clean_axis(event.axis_value) * (std::signbit(b.axis_value) ? -1.0f : 1.0f);
            // The same threshold as in take_axis, so the event and the action state agree on where
            // a press begins.
            if (along > 0.0f && along >= a->deadzone &&
                !is_joy_axis_ignored(event.device, event.axis))
                return true;
        } else if (event.pressed && (allow_echo || !event.echo)) {
            return true;
        }
    }
    return false;
}

bool InputMap::event_is_action_released(const InputEvent& event, const std::string& action) const {
    if (!event_is_action(event, action)) return false;
    // An axis has no release event of its own, so any movement of a bound axis that does not press
    // the action counts as released, even if the action was not held before.
    if (event.type == InputEventType::JoypadMotion) return !event_is_action_pressed(event, action);
    return !event.pressed;
}

// --- state -------------------------------------------------------------------------------------

void InputMap::refresh(Action& a, bool was_pressed) {
    float strength = 0.0f;
    // The strongest source wins and they are not added up: a key at 1.0 and a stick at 0.4 give
    // 1.0, and letting go of the key leaves 0.4.
    for (const Source& s : a.sources) strength = std::max(strength, s.strength);
    a.strength = strength;
    bool now = !a.sources.empty();
    // Only the change between no source and some source is stamped. A second key pressed for an
    // action already held does not make it just pressed again.
    if (now && !was_pressed) {
        a.pressed_frame = frame();
        a.pressed_step = step();
    } else if (!now && was_pressed) {
        a.released_frame = frame();
        a.released_step = step();
    }
}

void InputMap::set_source(Action& a, uint64_t key, float strength) {
    bool was = !a.sources.empty();
    for (Source& s : a.sources) {
        // A source appears once per action. Key repeats and further axis movement end up here,
        // updating the strength without counting as a new press.
        if (s.key == key) {
            s.strength = strength;
            refresh(a, was);
            return;
        }
    }
    a.sources.push_back({key, strength});
    // Reached only for a source that was not there before, which is what was_pressed_by_last_event
    // asks about. A second key on a held action counts here, although refresh stamps no new press
    // for it.
    a.last_source_press = event_serial_;
    ++last_event_presses_;
    refresh(a, was);
}

void InputMap::drop_sources(Action& a, uint64_t mask, uint64_t value) {
    if (a.sources.empty()) return;
    // The early return above has already ruled out an empty list, so the action was pressed.
    bool was = true;
    size_t before = a.sources.size();
    // Removes sources whose masked key equals the value. With mask and value both 0 every source
    // qualifies, which is how the release-all calls use it.
    a.sources.erase(std::remove_if(a.sources.begin(), a.sources.end(),
                                   [&](const Source& s) { return (s.key & mask) == value; }),
                    a.sources.end());
    if (a.sources.size() != before) refresh(a, was);
}

void InputMap::press_or_release(const InputEvent& e, uint64_t key) {
    if (!e.pressed) {
        // Bindings and modifiers are not checked on release. Pressing Ctrl+S and letting go of
        // Ctrl first still ends the action when S comes up.
        drop_sources_everywhere(ALL_BITS, key);
        return;
    }
    for (Action& a : actions_)
        for (const InputEvent& b : a.bindings)
            if (binding_matches(b, e)) {
                set_source(a, key, 1.0f);
                // One source per action is enough, so further bindings that match the same event
                // add nothing.
                break;
            }
}

void InputMap::drop_sources_everywhere(uint64_t mask, uint64_t value) {
    for (Action& a : actions_) drop_sources(a, mask, value);
}

void InputMap::take_axis(const InputEvent& e) {
    if (e.axis < 0) return;
    float value = clean_axis(e.axis_value);
    bool ignored = false;
    if (e.device >= 0 && e.device < MAX_JOYPADS && e.axis < MAX_JOY_AXES) {
        // The position is recorded even for an ignored axis, so get_joy_axis keeps reporting it
        // while actions do not react. Devices outside the range are not recorded but can still
        // drive actions.
        joypads_[static_cast<size_t>(e.device)].axes[static_cast<size_t>(e.axis)] = value;
        ignored = is_joy_axis_ignored(e.device, e.axis);
    }
    const uint64_t negative_key = axis_source(e.device, e.axis, true);
    const uint64_t positive_key = axis_source(e.device, e.axis, false);
    for (Action& a : actions_) {
        // Both directions are settled for every action, so a source whose binding was removed
        // meanwhile is let go as well instead of sticking.
        float negative = -1.0f, positive = -1.0f;
        if (!ignored) {
            for (const InputEvent& b : a.bindings) {
                if (!binding_matches(b, e)) continue;
                float along = value * (std::signbit(b.axis_value) ? -1.0f : 1.0f);
                // The test is repeated here because a strength of 0 is ambiguous. Exactly on the
                // dead zone, say 0.5 with a dead zone of 0.5, the strength is 0 and yet the action
                // is held.
                if (along <= 0.0f || along < a.deadzone) continue;
                float& slot = std::signbit(b.axis_value) ? negative : positive;
                slot = std::max(slot, binding_strength(a, b, e));
            }
        }
        // The starting value of -1 means that no binding holds this direction, whereas 0 is a
        // valid hold. Comparing with > 0 would lose a stick resting exactly on the dead zone.
        if (negative >= 0.0f)
            set_source(a, negative_key, negative);
        else
            drop_sources(a, ALL_BITS, negative_key);
        if (positive >= 0.0f)
            set_source(a, positive_key, positive);
        else
            drop_sources(a, ALL_BITS, positive_key);
    }
}

// Raises the serial before anything is pressed, so the sources added below carry the number of
// this event.
void InputMap::parse_input_event(const InputEvent& e) {
    ++event_serial_;
    last_event_presses_ = 0;
    switch (e.type) {
        case InputEventType::Key: {
            uint64_t key = key_source(e);
            if (e.pressed) {
                // Key repeats arrive as presses too, so a code is added only if it is not listed
                // yet. Keys without a physical code are not tracked here, though they can still
                // press actions.
                if (e.physical_keycode != 0 && std::find(keys_down_.begin(), keys_down_.end(),
                                                         e.physical_keycode) == keys_down_.end())
                    keys_down_.push_back(e.physical_keycode);
            } else {
                keys_down_.erase(
                    std::remove(keys_down_.begin(), keys_down_.end(), e.physical_keycode),
                    keys_down_.end());
            }
            // Whatever the key pressed is let go on release, even if a modifier changed meanwhile.
            press_or_release(e, key);
            break;
        }
        case InputEventType::JoypadButton: {
            uint64_t key = source(SOURCE_BUTTON, e.device, static_cast<uint32_t>(e.button_index));
            // The bounds protect the array access and the shift below. The bit comes from a 32-bit
            // value, so MAX_JOY_BUTTONS must not grow beyond 32 without a wider mask.
            if (e.device >= 0 && e.device < MAX_JOYPADS && e.button_index >= 0 &&
                e.button_index < MAX_JOY_BUTTONS) {
                uint32_t bit = 1u << e.button_index;
                auto& pad = joypads_[static_cast<size_t>(e.device)];
                pad.buttons = e.pressed ? (pad.buttons | bit) : (pad.buttons & ~bit);
            }
            press_or_release(e, key);
            break;
        }
        case InputEventType::JoypadMotion:
            take_axis(e);
            break;
        case InputEventType::ScreenTouch: {
            uint64_t key = source(SOURCE_TOUCH, 0, static_cast<uint32_t>(e.index));
            press_or_release(e, key);
            break;
        }
        case InputEventType::MouseButton:
        case InputEventType::MouseMotion:
            // Mouse events change only the stored position; no binding can match them, so actions
            // stay as they are.
            mouse_position_ = e.position;
            break;
        case InputEventType::ScreenDrag:
            break;
    }
    input_event.emit(e);
}

bool InputMap::was_pressed_by_last_event(const std::string& action) const {
    const Action* a = find(action);
    // The zero test covers the time before the first event, when an action that was never pressed
    // could carry the same number as the serial.
    return a && event_serial_ != 0 && a->last_source_press == event_serial_;
}

bool InputMap::is_action_pressed(const std::string& action) const {
    const Action* a = find(action);
    return a && !a->sources.empty();
}

bool InputMap::is_action_just_pressed(const std::string& action) const {
    const Action* a = find(action);
    if (!a) return false;
    // Code running in a physics step compares step numbers, other code compares frames. Several
    // steps in one frame thus see a press only once, and a frame without a step still sees it. A
    // press let go within the same frame still reads as just pressed.
    return in_step() ? a->pressed_step == step() : a->pressed_frame == frame();
}

bool InputMap::is_action_just_released(const std::string& action) const {
    const Action* a = find(action);
    if (!a) return false;
    return in_step() ? a->released_step == step() : a->released_frame == frame();
}

float InputMap::get_action_strength(const std::string& action) const {
    const Action* a = find(action);
    return a ? a->strength : 0.0f;
}

float InputMap::get_axis(const std::string& negative, const std::string& positive) const {
    // Each side counts from 0 to 1, so the result runs from -1 to 1 and two equal strengths cancel
    // to 0. An unknown action counts as 0.
    return get_action_strength(positive) - get_action_strength(negative);
}

void InputMap::action_press(const std::string& action, float strength) {
    Action* a = find(action);
    if (!a) return;
    if (!std::isfinite(strength)) strength = 1.0f;
    ++event_serial_;
    last_event_presses_ = 0;
    // There is one such source per action, so repeated calls only update its strength and a single
    // action_release ends it. A strength of 0 still leaves the action pressed.
    set_source(*a, source(SOURCE_CODE, 0, 0), std::clamp(strength, 0.0f, 1.0f));
}

void InputMap::action_release(const std::string& action) {
    // Ends only the press made from code; the action stays pressed while a key, button, axis or
    // finger also holds it.
    if (Action* a = find(action)) drop_sources(*a, ALL_BITS, source(SOURCE_CODE, 0, 0));
}

void InputMap::action_release_all_sources(const std::string& action) {
    if (Action* a = find(action)) drop_sources(*a, 0, 0);
}

void InputMap::release_keyboard() {
    keys_down_.clear();
    // Comparing the kind byte alone takes every key source, with or without a physical code, and
    // leaves controllers, touches and presses from code in place.
    drop_sources_everywhere(KIND_MASK, SOURCE_KEY << 56);
}

// Raw controller state is kept. A button still held presses its action again only with a new press
// event, while a stick does so at its next movement beyond the dead zone.
void InputMap::release_all() {
    keys_down_.clear();
    for (Action& a : actions_) drop_sources(a, 0, 0);
}

// --- controllers -------------------------------------------------------------------------------

void InputMap::joy_connected(int device, const std::string& name, JoypadType type) {
    if (device < 0 || device >= MAX_JOYPADS) return;
    // A slot still in use is closed first, so its sources are dropped and listeners get a
    // disconnection before the new connection.
    if (joypads_[static_cast<size_t>(device)].connected) joy_disconnected(device);
    Joypad& pad = joypads_[static_cast<size_t>(device)];
    pad = Joypad{};
    pad.connected = true;
    pad.name = name;
    pad.type = type;
    // Each connection gets a new number, so a caller that remembers it can tell that a slot was
    // reused even when name and type are the same. The getter returns 0 for an empty slot.
    pad.serial = ++joy_serial_;
    joy_connection_changed.emit(device, true);
}

void InputMap::joy_disconnected(int device) {
    if (device < 0 || device >= MAX_JOYPADS) return;
    Joypad& pad = joypads_[static_cast<size_t>(device)];
    if (!pad.connected) return;
    uint64_t dev = static_cast<uint64_t>(device & 0xFF) << 48;
    // The code bits are outside the mask, so one call per kind clears all buttons or axes of this
    // controller. This happens before the signal, so listeners already see the actions released.
    drop_sources_everywhere(KIND_MASK | DEVICE_MASK, (SOURCE_BUTTON << 56) | dev);
    drop_sources_everywhere(KIND_MASK | DEVICE_MASK, (SOURCE_AXIS << 56) | dev);
    pad = Joypad{};
    joy_connection_changed.emit(device, false);
}

bool InputMap::is_joy_connected(int device) const {
    return device >= 0 && device < MAX_JOYPADS && joypads_[static_cast<size_t>(device)].connected;
}

std::vector<int> InputMap::get_connected_joypads() const {
    std::vector<int> out;
    for (int i = 0; i < MAX_JOYPADS; ++i)
        if (joypads_[static_cast<size_t>(i)].connected) out.push_back(i);
    return out;
}

std::string InputMap::get_joy_name(int device) const {
    return is_joy_connected(device) ? joypads_[static_cast<size_t>(device)].name : std::string();
}

JoypadType InputMap::get_joy_type(int device) const {
    return is_joy_connected(device) ? joypads_[static_cast<size_t>(device)].type
                                    : JoypadType::Unknown;
}

uint64_t InputMap::get_joy_connection_serial(int device) const {
    return is_joy_connected(device) ? joypads_[static_cast<size_t>(device)].serial : 0;
}

float InputMap::get_joy_axis(int device, int axis) const {
    // An empty slot reads as centred even if events have written values into it; joy_connected
    // resets the record before those could show.
    if (!is_joy_connected(device) || axis < 0 || axis >= MAX_JOY_AXES) return 0.0f;
    return joypads_[static_cast<size_t>(device)].axes[static_cast<size_t>(axis)];
}

bool InputMap::is_joy_button_pressed(int device, int button) const {
    if (!is_joy_connected(device) || button < 0 || button >= MAX_JOY_BUTTONS) return false;
    return (joypads_[static_cast<size_t>(device)].buttons >> button) & 1u;
}

// The setting belongs to the connection: it needs a connected pad, and joy_connected starts again
// from a fresh record.
void InputMap::set_joy_axis_ignored(int device, int axis, bool ignored) {
    if (!is_joy_connected(device) || axis < 0 || axis >= MAX_JOY_AXES) return;
    Joypad& pad = joypads_[static_cast<size_t>(device)];
    uint32_t bit = 1u << axis;
    pad.ignored_axes = ignored ? (pad.ignored_axes | bit) : (pad.ignored_axes & ~bit);
    // A stick already holding an action would otherwise keep it pressed until its next event.
    // Turning the axis back on presses nothing by itself; the next movement does.
    if (ignored) {
        drop_sources_everywhere(ALL_BITS, axis_source(device, axis, false));
        drop_sources_everywhere(ALL_BITS, axis_source(device, axis, true));
    }
}

bool InputMap::is_joy_axis_ignored(int device, int axis) const {
    if (!is_joy_connected(device) || axis < 0 || axis >= MAX_JOY_AXES) return false;
    return (joypads_[static_cast<size_t>(device)].ignored_axes >> axis) & 1u;
}

bool InputMap::is_physical_key_pressed(int physical_keycode) const {
    return std::find(keys_down_.begin(), keys_down_.end(), physical_keycode) != keys_down_.end();
}

}  // namespace sb
