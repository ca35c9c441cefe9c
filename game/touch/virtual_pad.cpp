/*
 * Turns one thumb's touches into pressed and released actions for an heir, and lights two lamps
 * that read those actions back. Events come in through links_ while the pad is in the tree;
 * handle_touch() decides whether a finger is the followed one, zone_at() finds its zone, and
 * apply_zone() changes the directions. No direction is stored here: held() and the lamps ask the
 * InputMap. resize() has to place the pad before touches can match, because position and scale are
 * also its hit rectangle.
 */
#include "game/touch/virtual_pad.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/state/global.hpp"
#include "game/touch/touch_screen.hpp"

namespace sb::game {

namespace {

constexpr double PAD_START_DELAY = 0.5;  // s: the window has its final size by then
// Where each zone's lamp sits in its zone, in the pad's pixels: under the glyph.
constexpr Vec2 PAD_LAMP_SIZE{12.0f, 2.0f};
constexpr float PAD_LAMP_Y = 25.0f;

// Outside a tree, or without a registry that has a base folder, the result is an empty texture, so
// the pad can be built and touched without its picture.
sb::Texture pad_texture(const sb::Node& node, const std::string& path) {
    sb::SceneTree* tree = node.tree();
    if (!tree || path.empty()) return {};
    sb::TextureRegistry* textures = tree->find_service<sb::TextureRegistry>();
    if (!textures || textures->base_dir().empty()) return {};
    return textures->load(path);
}

bool pad_rect_has(const Rect2& r, Vec2 p) {
    // Edges belong to the pad.
    return p.x >= r.position.x && p.y >= r.position.y && p.x <= r.position.x + r.size.x &&
           p.y <= r.position.y + r.size.y;
}

}  // namespace

// --- the lamp ------------------------------------------------------------------------------------

VisualInput::VisualInput(std::string a, Vec2 s, std::string name)
    : Node2D(std::move(name)), action(std::move(a)), size(s) {}

void VisualInput::enter_tree() {
    if (!Global::get().mobile) queue_free();
}

// The action is polled every frame, so the pad never has to notify its lamps.
void VisualInput::process(double /*delta*/) {
    const bool pressed = tree() && sb::InputMap::of(*tree()).is_action_pressed(action);
    color = pressed ? PRESSED_COLOR : RELEASED_COLOR;
}

void VisualInput::draw(sb::Canvas& canvas, const Transform2D& xf, const Color& mod, int z) {
    canvas.draw_rect(Rect2{{}, size}, xf, color * mod, z);
}

// --- the pad -------------------------------------------------------------------------------------

VirtualPad::VirtualPad(bool left, std::string name) : Node2D(std::move(name)), left_side(left) {
    if (!left) {
        action_left = action::LEFT_R;
        action_right = action::RIGHT_R;
        action_up = action::UP_R;
    }
    auto* picture = add<sb::Sprite2D>("grid");
    picture->centered = false;
    grid = picture;
    for (size_t i = 0; i < lamps.size(); ++i) {
        // Each lamp keeps its own copy of the name, so changing action_left or action_right later
        // does not reach it.
        const std::string& a = i == 0 ? action_left : action_right;
        auto* lamp = add<VisualInput>(a, PAD_LAMP_SIZE, i == 0 ? "lamp_left" : "lamp_right");
        const float zone = i == 0 ? 0.0f : 2.0f * ZONE_SIZE;
        // With zones 32 wide and a lamp 12 wide, the lamps start at x = 10 and x = 64 + 10 = 74.
        lamp->position = {zone + (ZONE_SIZE - PAD_LAMP_SIZE.x) / 2.0f, PAD_LAMP_Y};
        lamps[i] = lamp;
    }
    visible = false;
}

void VirtualPad::enter_tree() {
    if (!Global::get().mobile) {
        queue_free();
        return;
    }
    if (sb::Sprite2D* picture = grid.get()) picture->texture = pad_texture(*this, PICTURE);
    links_.listen(
        *this, subviewport_container, [this](const sb::InputEvent& e) { handle_touch(e); },
        [this] { resize(); }, PAD_START_DELAY);
}

void VirtualPad::exit_tree() {
    links_.drop(*this, subviewport_container);
}

void VirtualPad::enable() {
    enabled_ = true;
    visible = true;
}

// Held actions are left as they are; reset() is what lets go of them.
void VirtualPad::disable() {
    enabled_ = false;
    // Like the sticks: the thumb is forgotten, so a reset waiting for it does not wait forever.
    touch_index_ = -1;
    visible = false;
}

void VirtualPad::reset() {
    touch_index_ = -1;
    set_action(action_left, false);
    set_action(action_right, false);
    set_action(action_up, false);
}

// The pad scales with the view's height but the margin does not: a view 1024 high gives k = 4, a
// pad of 384 by 128, and a top edge at 1024 - 50 - 128 = 846.
void VirtualPad::resize() {
    const Rect2 v = touch_view_rect(tree());
    const float k = v.size.y / REFERENCE_VIEW_HEIGHT;
    scale = {k, k};
    const Vec2 size = PAD_SIZE * k;
    const float x = left_side ? DISTANCE_FROM_EDGES : v.size.x - DISTANCE_FROM_EDGES - size.x;
    position = v.position + Vec2{x, v.size.y - DISTANCE_FROM_EDGES - size.y};
}

Rect2 VirtualPad::screen_rect() const {
    return Rect2{position, PAD_SIZE * scale.x};
}

VirtualPad::Zone VirtualPad::zone_at(Vec2 p) const {
    const Rect2 r = screen_rect();
    if (!pad_rect_has(r, p) || r.size.x <= 0.0f) return Zone::None;
    // A touch 150 px into a pad 384 px wide gives 1.17, the middle zone; the right edge itself
    // gives 3 and still counts as right.
    const float third = (p.x - r.position.x) / r.size.x * 3.0f;
    return third < 1.0f ? Zone::Left : third < 2.0f ? Zone::Middle : Zone::Right;
}

bool VirtualPad::handle_touch(const sb::InputEvent& e) {
    if (!enabled_ || !e.is_touch()) return false;
    const Zone zone = zone_at(e.position);
    const bool followed = touch_index_ >= 0 && e.index == touch_index_;
    if (e.type == sb::InputEventType::ScreenTouch) {
        if (e.pressed) {
            if (zone == Zone::None) return false;
            // A newer finger pressing the pad takes over, and the earlier one's moves and lift are
            // then ignored.
            touch_index_ = e.index;
            apply_zone(zone);
            return true;
        }
        if (!followed) return false;
        touch_index_ = -1;
        // A thumb that slid off the pad and lifted there leaves the direction it had, unjumped.
        if (zone == Zone::None) return true;
        // Both edges are sent within one event, so the jump cannot stay held.
        set_action(action_up, true);
        set_action(action_up, false);
        if (zone == Zone::Middle) reset();
        return true;
    }
    if (!followed) return false;
    // Off the pad the thumb is still followed and its last direction stays.
    if (zone != Zone::None) apply_zone(zone);
    return true;
}

void VirtualPad::apply_zone(Zone zone) {
    switch (zone) {
        case Zone::Left:
            // The check keeps a slide inside one zone from pressing the action again.
            if (!held(action_left)) {
                set_action(action_left, true);
                set_action(action_right, false);
            }
            break;
        case Zone::Middle:
            set_action(action_left, false);
            set_action(action_right, false);
            break;
        case Zone::Right:
            if (!held(action_right)) {
                set_action(action_right, true);
                set_action(action_left, false);
            }
            break;
        case Zone::None:
            break;
    }
}

void VirtualPad::set_action(const std::string& action, bool state) {
    set_touch_action(tree(), action, state);
}

bool VirtualPad::held(const std::string& action) const {
    return tree() && sb::InputMap::of(*tree()).is_action_pressed(action);
}

}  // namespace sb::game
