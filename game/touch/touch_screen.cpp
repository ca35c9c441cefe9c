/*
 * Converts between window pixels and the world, and carries touch input to the rest of the game.
 * One mapping, built from the display's view rectangle and the current camera, serves both point
 * conversions and TouchLayer, which applies its inverse each frame so that its children can be
 * laid out in screen pixels. set_touch_action passes a control's presses on, and TouchLinks holds
 * a control's connections from listen to drop.
 */
#include "game/touch/touch_screen.hpp"

#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/display.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

struct TouchViewMapping {
    Transform2D world_to_screen;
    bool valid = false;
};

// Stays invalid without a tree or while the view has no area. Callers must check valid: the point
// conversions then return their input unchanged, and the layer keeps its last place.
TouchViewMapping touch_view_mapping(const sb::SceneTree* tree) {
    TouchViewMapping m;
    if (!tree) return m;
    auto* t = const_cast<sb::SceneTree*>(tree);
    sb::Display& display = t->service<sb::Display>();
    sb::ViewRect view = display.view_rect();
    if (view.width <= 0 || view.height <= 0) return m;
    sb::ViewCamera camera;
    camera.centered = false;
    if (sb::Camera2D* current = sb::Camera2D::find_current(t->root()))
        camera = current->view_camera();
    Transform2D to_view =
        camera.world_to_view({static_cast<float>(view.width), static_cast<float>(view.height)});
    // The camera maps into the view, which need not start at the window's corner. With a view at x
    // = 100, a point on its left edge comes out at 100.
    to_view.origin = to_view.origin + Vec2{static_cast<float>(view.x), static_cast<float>(view.y)};
    m.world_to_screen = to_view;
    m.valid = true;
    return m;
}

}  // namespace

float screen_size_factor(float dpi) {
    // Also catches the 0 that touch_screen_dpi gives without a tree, so the division is always by
    // a positive number. At half the reference density the factor is 2, and 25 pixels count as 50.
    if (!std::isfinite(dpi) || dpi <= 0.0f) dpi = FALLBACK_DPI;
    return REFERENCE_DPI / dpi;
}

Vec2i touch_screen_size(const sb::SceneTree* tree) {
    if (!tree) return {};
    return const_cast<sb::SceneTree*>(tree)->service<sb::Display>().window_size();
}

Rect2 touch_view_rect(const sb::SceneTree* tree) {
    if (!tree) return {};
    sb::Display& display = const_cast<sb::SceneTree*>(tree)->service<sb::Display>();
    sb::ViewRect v = display.view_rect();
    // Until the view has an area, the whole window stands in for it.
    if (v.width <= 0 || v.height <= 0) {
        Vec2i s = display.window_size();
        return Rect2{{0.0f, 0.0f}, {static_cast<float>(s.x), static_cast<float>(s.y)}};
    }
    return Rect2{{static_cast<float>(v.x), static_cast<float>(v.y)},
                 {static_cast<float>(v.width), static_cast<float>(v.height)}};
}

float touch_screen_dpi(const sb::SceneTree* tree) {
    if (!tree) return 0.0f;
    return const_cast<sb::SceneTree*>(tree)->service<sb::Display>().screen_dpi();
}

float touch_camera_zoom(const sb::SceneTree* tree) {
    if (!tree) return 1.0f;
    sb::Camera2D* current = sb::Camera2D::find_current(tree->root());
    // A zoom of 0 is reported as 1, so callers can divide by the result.
    if (!current || current->zoom.x == 0.0f) return 1.0f;
    return current->zoom.x;
}

Vec2 screen_to_world(const sb::SceneTree* tree, Vec2 screen) {
    TouchViewMapping m = touch_view_mapping(tree);
    return m.valid ? m.world_to_screen.affine_inverse().xform(screen) : screen;
}

Vec2 world_to_screen(const sb::SceneTree* tree, Vec2 world) {
    TouchViewMapping m = touch_view_mapping(tree);
    return m.valid ? m.world_to_screen.xform(world) : world;
}

TouchLayer::TouchLayer(std::string name) : Node2D(std::move(name)) {
    z_index = LAYER_Z;
    z_as_relative = false;
    // The pause button stays on the glass while the tree is paused (cutscenes, the end).
    set_process_mode(ProcessMode::Always);
}

void TouchLayer::enter_tree() {
    follow_camera();
}

void TouchLayer::process(double /*delta*/) {
    follow_camera();
}

void TouchLayer::follow_camera() {
    TouchViewMapping m = touch_view_mapping(tree());
    if (!m.valid) return;
    Transform2D to_world = m.world_to_screen.affine_inverse();
    // The layer's parents are plain nodes: its own transform is its global one.
    position = to_world.origin;
    // Takes just the diagonal, which is enough while the camera does not rotate. If the world is
    // drawn 4 times larger, the scale is 0.25 and one unit of a child is one screen pixel.
    scale = Vec2{to_world.x.x, to_world.y.y};
}

void set_touch_action(sb::SceneTree* tree, const std::string& action, bool state) {
    if (!tree) return;
    sb::InputMap& map = sb::InputMap::of(*tree);
    if (state)
        map.action_press(action);
    else
        map.action_release(action);
    // The tracker is told after the map has changed, and is skipped when there is none.
    if (GeneralInputController* tracker = Global::get().general_input_controller.get())
        tracker->set_touch_pressed_chara_action(action, state);
}

void TouchLinks::listen(sb::Node& owner, const sb::Handle<sb::Node>& scaler,
                        std::function<void(const sb::InputEvent&)> on_event,
                        const std::function<void()>& on_resize, double settle_delay) {
    sb::SceneTree* tree = owner.tree();
    if (!tree) return;
    // There is room for one connection, so a second listen without a drop would lose hold of the
    // first.
    input_ = sb::InputMap::of(*tree).input_event.connect(&owner, std::move(on_event));
    input_on_ = true;
    if (auto* s = dynamic_cast<SubViewportContainer*>(scaler.get())) {
        size_ = s->size_changed.connect(&owner, on_resize);
        size_on_ = true;
    }
    // Runs now, again in a deferred call and once more after settle_delay, so on_resize must bear
    // being repeated.
    on_resize();
    sb::Handle<sb::Node> self(&owner);
    // Holds its own copy of on_resize and checks the handle, since the owner may be gone when the
    // timer fires.
    auto again = [self, on_resize] {
        if (self) on_resize();
    };
    owner.call_deferred(again);
    tree->create_timer(settle_delay)->timeout.connect(again);
}

void TouchLinks::drop(sb::Node& owner, const sb::Handle<sb::Node>& scaler) {
    // The flags make a second drop do nothing, and a drop without a listen touches no connection.
    if (input_on_ && owner.tree()) sb::InputMap::of(*owner.tree()).input_event.disconnect(input_);
    input_on_ = false;
    if (auto* s = dynamic_cast<SubViewportContainer*>(scaler.get()); s && size_on_)
        s->size_changed.disconnect(size_);
    size_on_ = false;
}

}  // namespace sb::game
