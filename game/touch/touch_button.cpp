/*
 * Shows a square on-screen button and turns a touch on it into a short pulse of a named input
 * action. It starts hidden and disabled, and touches count only after enable(). Position and scale
 * are worked out from the visible rectangle, and the same values serve as the hit area, so picture
 * and touch zone stay together. A countdown run each frame puts the normal picture back after a
 * press.
 */
#include "game/touch/touch_button.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/state/global.hpp"
#include "game/touch/touch_screen.hpp"

namespace sb::game {

namespace {

constexpr double BUTTON_START_DELAY = 0.5;  // s: the window has its final size by then

// Gives an empty texture when the tree, the path, the registry or its base folder is lacking; the
// button then still works, without that picture.
sb::Texture button_texture(const sb::Node& node, const std::string& path) {
    sb::SceneTree* tree = node.tree();
    if (!tree || path.empty()) return {};
    sb::TextureRegistry* textures = tree->find_service<sb::TextureRegistry>();
    if (!textures || textures->base_dir().empty()) return {};
    return textures->load(path);
}

}  // namespace

TouchButton::TouchButton(std::string a, Placement p, std::string name)
    : Node2D(std::move(name)), action(std::move(a)), placement(p) {
    auto* picture = add<sb::Sprite2D>("button");
    // Makes the node's position the picture's top-left corner, as screen_rect() assumes.
    picture->centered = false;
    button = picture;
    visible = false;
    // The pause button works while cutscenes and the end of the game pause the tree.
    set_process_mode(ProcessMode::Always);
}

void TouchButton::enter_tree() {
    if (!Global::get().mobile) {
        queue_free();
        return;
    }
    normal_ = button_texture(*this, texture_normal);
    pressed_ = button_texture(*this, texture_pressed);
    if (sb::Sprite2D* picture = button.get()) picture->texture = normal_;
    links_.listen(
        *this, subviewport_container, [this](const sb::InputEvent& e) { handle_touch(e); },
        [this] { resize(); }, BUTTON_START_DELAY);
}

void TouchButton::exit_tree() {
    links_.drop(*this, subviewport_container);
}

void TouchButton::enable() {
    enabled_ = true;
    visible = true;
}

void TouchButton::disable() {
    enabled_ = false;
    visible = false;
}

void TouchButton::resize() {
    const Rect2 v = touch_view_rect(tree());
    const float w = v.size.x, h = v.size.y;
    // Only the height sets the scale: at REFERENCE_HEIGHT it equals UNITS_PER_PIXEL, and at twice
    // that height it doubles.
    float k = h / REFERENCE_HEIGHT * UNITS_PER_PIXEL;
    if (placement == Placement::Down) k *= DOWN_SCALE;
    scale = {k, k};
    const Vec2 size = Vec2{PICTURE_SIZE, PICTURE_SIZE} * k;
    // Centred at the bottom: a view 1000 wide and a button 200 wide leave 400 on each side.
    if (placement == Placement::Down)
        position = v.position + Vec2{(w - size.x) / 2.0f, h - EDGE_MARGIN - size.y};
    else
        position = v.position + Vec2{w - EDGE_MARGIN - size.x, EDGE_MARGIN};
    if (placement != Placement::Corner) return;
    const Vec2 counter = counter_corner();
    // Both tests must hold, so a button clear of the counter sideways keeps its place at the top.
    // In a view 400 high starting at 0, a wanted y of 130 is cut to 100.
    if (position.x < counter.x + COUNTER_GAP && position.y < counter.y + COUNTER_GAP)
        // Never lower than the top quarter, whatever the camera shows.
        position.y = std::min(counter.y + COUNTER_GAP, v.position.y + h / 4.0f);
}

Vec2 TouchButton::counter_corner() const {
    return world_to_screen(tree(), {LEVEL_WIDTH - COUNTER_RIGHT_INSET, COUNTER_BOTTOM});
}

Rect2 TouchButton::screen_rect() const {
    // One factor is enough because resize() sets both scales equal.
    return Rect2{position, Vec2{PICTURE_SIZE, PICTURE_SIZE} * scale.x};
}

bool TouchButton::handle_touch(const sb::InputEvent& e) {
    if (!enabled_ || e.type != sb::InputEventType::ScreenTouch || !e.pressed || !tree())
        return false;
    const Rect2 r = screen_rect();
    if (e.position.x < r.position.x || e.position.y < r.position.y ||
        e.position.x > r.position.x + r.size.x || e.position.y > r.position.y + r.size.y)
        return false;
    sb::InputMap& map = sb::InputMap::of(*tree());
    // Pressed and released in the same call, so the action is not left held and the lifting of the
    // finger needs no handling.
    map.action_press(action);
    map.action_release(action);
    pressed_left_ = PRESSED_SHOWN;
    if (sb::Sprite2D* picture = button.get(); picture && pressed_.valid())
        picture->texture = pressed_;
    return true;
}

void TouchButton::process(double delta) {
    // The framing of touch play moves the camera without a change of the window's size.
    if (enabled_ && placement == Placement::Corner) resize();
    // Runs down even while the button is disabled, so the pressed picture does not stick on a
    // hidden button.
    if (pressed_left_ <= 0.0) return;
    pressed_left_ -= delta;
    if (pressed_left_ <= 0.0)
        if (sb::Sprite2D* picture = button.get()) picture->texture = normal_;
}

}  // namespace sb::game
