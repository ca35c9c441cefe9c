/*
 * Turns the tutorial map's caps and controller pictures into hints for the current input device.
 * The registered object types build them from the map, then the root's hook calls gather, which
 * moves them under one holder with a node per set. set_keys does the labelling: it picks the
 * device, resets what is visible, then labels caps from the input map or shows a set's picture
 * instead. It runs again when the tracker reports another device and, deferred, after the root
 * enters the tree. Mirroring and swapping act on the gathered nodes, so both gather first.
 */
#include "game/level/tutorial.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/level/general_level_controller.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/level_objects.hpp"
#include "game/state/actions.hpp"

namespace sb::game {

namespace {

// clang-format off
constexpr std::array<const char*, Tutorial::ACTION_COUNT> TUTORIAL_ACTIONS = {
    action::LEFT_L, action::UP_L, action::RIGHT_L,
    action::LEFT_R, action::UP_R, action::RIGHT_R,
    action::RESET};
// Matched by index with TUTORIAL_ACTIONS: entry 1, "LB", is the default of UP_L. The texts are
// compared with the English labels from input_names, so a spelling that differs brings back the
// caps.
constexpr std::array<const char*, Tutorial::ACTION_COUNT> TUTORIAL_DEFAULTS = {
    "LS Left", "LB", "LS Right", "RS Left", "RB", "RS Right", "Back"};
constexpr std::array<const char*, Tutorial::ACTION_COUNT> TUTORIAL_DEFAULTS_PS = {
    "LS Left", "L1", "LS Right", "RS Left", "R1", "RS Right", "Share"};
constexpr const char* TUTORIAL_SET_NAMES[Tutorial::SETS] = {"left", "right", "reset"};
// clang-format on

// Key names as a cap has room for them: "Keypad 4" reads "KP 4", "Left Shift" "L Shift".
std::string tutorial_cap_text(const sb::InputEvent* e, std::string text) {
    // Only keys are shortened; a null event or a controller input keeps its text. The long form
    // must stand at the very start, trailing space included, so a plain "Left" stays whole.
    if (!e || !e->is_key()) return text;
    // clang-format off
    constexpr std::pair<const char*, const char*> SHORTER[] = {
        {"Keypad ", "KP "}, {"Left ", "L "}, {"Right ", "R "}};
    // clang-format on
    for (const auto& [long_form, short_form] : SHORTER)
        if (text.rfind(long_form, 0) == 0) return short_form + text.substr(std::strlen(long_form));
    return text;
}

// Indexes whose default is a stick direction (the others are buttons).
bool tutorial_stick_index(int index) {
    return index == 0 || index == 2 || index == 3 || index == 5;
}

}  // namespace

const std::array<const char*, Tutorial::ACTION_COUNT>& Tutorial::actions() {
    return TUTORIAL_ACTIONS;
}
const std::array<const char*, Tutorial::ACTION_COUNT>&
Tutorial::default_controller_english_names() {
    return TUTORIAL_DEFAULTS;
}
const std::array<const char*, Tutorial::ACTION_COUNT>&
Tutorial::default_controller_english_names_ps() {
    return TUTORIAL_DEFAULTS_PS;
}

// Sets are runs of three in the action table: indexes 0 to 2 give 0, 3 to 5 give 1, and 6 gives 2.
// Reordering the table moves actions to other sets.
int Tutorial::set_of(const std::string& action) {
    for (int i = 0; i < ACTION_COUNT; ++i)
        if (action == TUTORIAL_ACTIONS[static_cast<size_t>(i)]) return std::min(i / 3, 2);
    return -1;
}

int Tutorial::set_named(const std::string& name) {
    for (int s = 0; s < SETS; ++s)
        if (name == TUTORIAL_SET_NAMES[s]) return s;
    return -1;
}

Tutorial::Tutorial(std::string name) : Node2D(std::move(name)) {}

// Works once. The flag is set before the controller is looked up, so the level controller must
// already be the first child at the first call; a later call does nothing.
void Tutorial::gather() {
    if (gathered_) return;
    gathered_ = true;
    auto* controller = dynamic_cast<GeneralLevelController*>(child_count() ? child(0) : nullptr);
    if (!controller) return;
    // `keys` sits on the picture's middle column: its own flip then undoes the level's, so the
    // caps keep their places on screen and read the right way round.
    const Vec2 middle{GeneralLevelController::PICTURE_WIDTH * 0.5f, 0.0f};
    auto* holder = controller->add<sb::Node2D>("keys");
    holder->position = middle;
    keys = holder;

    // Members are collected first and moved afterwards, because remove_child would change the
    // child list while it is being walked.
    std::vector<sb::Node2D*> members[SETS];
    for (const auto& child : controller->children()) {
        if (auto* cap = dynamic_cast<TutorialKey*>(child.get())) {
            const int s = set_of(cap->action);
            if (s >= 0) members[s].push_back(cap);
        } else if (auto* picture = dynamic_cast<TutorialController*>(child.get())) {
            if (picture->set >= 0 && picture->set < SETS) members[picture->set].push_back(picture);
        }
    }
    for (int s = 0; s < SETS; ++s) {
        const auto at = static_cast<size_t>(s);
        // A set stands where its first cap or picture stands; swapping exchanges those places.
        auto* set = holder->add<sb::Node2D>(TUTORIAL_SET_NAMES[s]);
        if (!members[s].empty()) {
            // Takes the smallest x and the smallest y separately, so the anchor can be a corner
            // where nothing stands: members at (40, 80) and (60, 64) give (40, 64).
            Vec2 anchor = members[s].front()->position;
            for (sb::Node2D* m : members[s])
                anchor = {std::min(anchor.x, m->position.x), std::min(anchor.y, m->position.y)};
            set->position = anchor - middle;
        }
        auto* caps = set->add<sb::Node2D>("caps");
        input_lrm[at] = caps;
        for (sb::Node2D* m : members[s]) {
            // The middle cancels out, leaving the offset from the anchor: (0, 16) for the member
            // at (40, 80) above. It is read before the node changes parents.
            const Vec2 place = m->position - middle - set->position;
            std::unique_ptr<sb::Node> owned = controller->remove_child(m);
            if (auto* picture = dynamic_cast<TutorialController*>(m)) {
                // Leaving the iteration here destroys the extra picture, since `owned` still holds
                // it; `m` must not be used after that.
                if (controller_lrm[at]) continue;  // one picture a set
                picture->visible = false;
                controller_lrm[at] = picture;
                set->add_child(std::move(owned));
            } else {
                tutorial_keys.emplace_back(static_cast<TutorialKey*>(m));
                caps->add_child(std::move(owned));
            }
            m->position = place;
        }
    }
}

// An unchanged tracker returns early, so device_changed is not connected twice. Null or another
// node type clears the handle, and set_keys then assumes the keyboard.
void Tutorial::set_general_input_controller(sb::Node* input_tracker) {
    auto* tracker = dynamic_cast<GeneralInputController*>(input_tracker);
    if (tracker == general_input_controller.get()) return;
    general_input_controller = tracker;
    if (!tracker) return;
    // A player who picks up a controller, or sets it down, sees the caps change with them.
    tracker->device_changed.connect(this, [this](int) { set_keys(); });
}

void Tutorial::enter_tree() {
    if (!tree()) return;
    // Again once in place: at start-up the level can be built before the stored bindings are
    // restored (they are, at the end of the first frame), and a level built without the loader
    // has not been labelled at all.
    sb::Handle<sb::Node> self(this);
    call_deferred([self] {
        if (auto* me = dynamic_cast<Tutorial*>(self.get())) me->set_keys();
    });
}

sb::InputMap* Tutorial::map() const {
    if (GeneralInputController* t = general_input_controller.get(); t && t->input_map)
        return t->input_map;
    return tree() ? &sb::InputMap::of(*tree()) : nullptr;
}

std::vector<TutorialKey*> Tutorial::caps_of(const std::string& action) const {
    std::vector<TutorialKey*> out;
    for (const auto& cap : tutorial_keys)
        if (cap && cap->action == action) out.push_back(cap.get());
    return out;
}

// Accepts either marking, so index 1 passes with a button labelled "LB" or "L1". One matching
// event is enough, whatever else the action is bound to. Without a map the answer is false, which
// keeps the caps.
bool Tutorial::has_default_binding(int index) const {
    const sb::InputMap* m = map();
    if (!m) return false;
    const auto at = static_cast<size_t>(index);
    const auto kind = tutorial_stick_index(index) ? sb::InputEventType::JoypadMotion
                                                  : sb::InputEventType::JoypadButton;
    for (const sb::InputEvent& e : m->action_get_events(TUTORIAL_ACTIONS[at])) {
        if (e.type != kind) continue;
        const std::string name = input_names.get_english_label_for_input(&e);
        if (name == TUTORIAL_DEFAULTS[at] || name == TUTORIAL_DEFAULTS_PS[at]) return true;
    }
    return false;
}

void Tutorial::set_keys() {
    gather();
    const GeneralInputController* tracker = general_input_controller.get();
    device = tracker ? tracker->last_action_device : GeneralInputController::DEVICE_KEYBOARD;
    sb::Node2D* holder = keys.get();
    if (!holder) return;
    if (device == GeneralInputController::DEVICE_TOUCH) {
        holder->visible = false;
        return;
    }
    holder->visible = true;
    input_names.general_input_controller = general_input_controller;
    input_names.input_map = map();
    const sb::InputMap* m = map();
    const bool keyboard = device == GeneralInputController::DEVICE_KEYBOARD;

    // Labels the caps of one action with its first event of the wanted kind, in the map's order.
    // With nothing bound, `first` stays null and the label functions are asked with null.
    auto show_first = [&](int index, bool keys_only) {
        const sb::InputEvent* first = nullptr;
        if (m)
            for (const sb::InputEvent& e : m->action_get_events(TUTORIAL_ACTIONS[size_t(index)]))
                if (keys_only ? e.is_key() : e.is_joypad()) {
                    first = &e;
                    break;
                }
        const std::string text = tutorial_cap_text(first, input_names.get_label_for_input(first));
        const std::string english = input_names.get_english_label_for_input(first);
        for (TutorialKey* cap : caps_of(TUTORIAL_ACTIONS[size_t(index)]))
            cap->set_key(text, english);
    };

    // Undoes an earlier controller layout, so a set last shown as a picture has its caps back
    // before the sets are judged again.
    for (int s = 0; s < SETS; ++s) {
        if (sb::Node2D* caps = input_lrm[size_t(s)].get()) caps->visible = true;
        if (TutorialController* picture = controller_lrm[size_t(s)].get()) picture->visible = false;
    }
    if (keyboard) {
        for (int i = 0; i < ACTION_COUNT; ++i) show_first(i, true);
        return;
    }
    for (int s = 0; s < SETS; ++s) {
        // Set 0 covers indexes 0 to 2, set 1 covers 3 to 5, and set 2 only 6, where the table
        // ends.
        const int first = s * 3, last = s == 2 ? ACTION_COUNT - 1 : s * 3 + 2;
        bool all_default = true;
        for (int i = first; i <= last; ++i) all_default = all_default && has_default_binding(i);
        TutorialController* picture = controller_lrm[size_t(s)].get();
        // The picture replaces the set as a whole. One rebound action, or a set without a picture,
        // keeps the caps, and then all of the set's actions are labelled.
        if (all_default && picture) {
            if (sb::Node2D* caps = input_lrm[size_t(s)].get()) caps->visible = false;
            picture->visible = true;
            continue;
        }
        for (int i = first; i <= last; ++i) show_first(i, false);
    }
}

// Assigns the flip instead of multiplying by it, so a second call does not turn the caps back.
void Tutorial::mirror_tutorial() {
    gather();
    if (sb::Node2D* holder = keys.get()) holder->scale.x = -1.0f;
}

// Each caps node's parent is its set, so whole sets move while the reset set stays put. Only
// positions are exchanged: a second call restores the first layout.
void Tutorial::swap_tutorial() {
    gather();
    // The sets, pictures and all, trade places: each hand's hints go over its heir.
    sb::Node* left = input_lrm[0] ? input_lrm[0]->parent() : nullptr;
    sb::Node* right = input_lrm[1] ? input_lrm[1]->parent() : nullptr;
    auto* a = dynamic_cast<sb::Node2D*>(left);
    auto* b = dynamic_cast<sb::Node2D*>(right);
    if (a && b) std::swap(a->position, b->position);
}

// --- the map's objects ---------------------------------------------------------------------------

namespace {

ObjectType tutorial_key_type() {
    ObjectType t;
    t.fields = {{"action", PropertyType::String, true}, {"caption", PropertyType::String, false}};
    t.check = [](const MapObject& o) -> std::string {
        if (Tutorial::set_of(o.properties.get_text("action")) < 0)
            return "property 'action' must be one of left_l, up_l, right_l, left_r, up_r, "
                   "right_r, reset";
        return {};
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        return std::make_unique<TutorialKey>(o.properties.get_text("action"),
                                             o.properties.get_text("caption"));
    };
    return t;
}

ObjectType tutorial_controller_type() {
    ObjectType t;
    t.fields = {{"set", PropertyType::String, true}};
    t.check = [](const MapObject& o) -> std::string {
        if (Tutorial::set_named(o.properties.get_text("set")) < 0)
            return "property 'set' must be left, right or reset";
        return {};
    };
    // The name becomes a set index here. A name that failed the check would give -1, and gather
    // leaves such a picture where it is.
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        return std::make_unique<TutorialController>(
            Tutorial::set_named(o.properties.get_text("set")));
    };
    return t;
}

}  // namespace

void register_tutorial_objects() {
    register_object_type("tutorial_key", tutorial_key_type());
    register_object_type("tutorial_controller", tutorial_controller_type());
    // The first function makes the root, the second gathers its objects. set_keys, mirror_tutorial
    // and swap_tutorial also gather, for a root that did not pass through this hook.
    register_level_root(Tutorial::MAP_NAME,
                        {[](const std::string& name) { return std::make_unique<Tutorial>(name); },
                         [](sb::Node2D& root) {
                             if (auto* tutorial = dynamic_cast<Tutorial*>(&root))
                                 tutorial->gather();
                         }});
}

}  // namespace sb::game
