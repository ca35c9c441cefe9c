// What every touch control shares: the screen in pixels and its density, and the layer that lets
// the controls be laid out in screen pixels although the whole game is drawn through one camera.
//
// The layer is a node whose transform maps screen pixels to the world the camera looks at; it
// follows the camera and the view every frame, so its children stay put on the glass whatever
// the zoom (the touch-play framing zooms out and moves the camera).
#pragma once

#include <functional>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "engine/input/input_event.hpp"

namespace sb {
class SceneTree;
}

namespace sb::game {

// Distances of strokes are measured in pixels of a screen of this density.
inline constexpr float REFERENCE_DPI = 420.0f;
// The density taken when the system reports none, or one that cannot be right (0, negative).
inline constexpr float FALLBACK_DPI = 160.0f;

// The factor that turns pixels of a screen of `dpi` into pixels of the reference screen.
float screen_size_factor(float dpi);

// The window's size in pixels (where touches are reported), or a zero size without a tree.
Vec2i touch_screen_size(const sb::SceneTree* tree);
// Where the picture lies on the screen, in pixels: the controls are drawn there, so they are laid
// out inside it (a pillarboxed phone has black bars the picture never reaches).
Rect2 touch_view_rect(const sb::SceneTree* tree);
// The screen's density as the display reports it (0 when unknown).
float touch_screen_dpi(const sb::SceneTree* tree);
// The camera's zoom (screen pixels per world pixel), 1 when there is no camera.
float touch_camera_zoom(const sb::SceneTree* tree);
// A point of the screen in the world and back, through the view and its current camera.
Vec2 screen_to_world(const sb::SceneTree* tree, Vec2 screen);
Vec2 world_to_screen(const sb::SceneTree* tree, Vec2 world);

// Presses or lets go of a heir's action as a thumb does; the input tracker hears of it, so a
// controller's events do not let go of what a thumb holds.
void set_touch_action(sb::SceneTree* tree, const std::string& action, bool state);

// What an on-screen control listens to while it is in the tree: every input event, and the screen
// scaler's resizes; and the resizes it makes itself while the window takes its final size (now,
// once the scaler has placed the picture at the end of this frame, and after `settle_delay`).
class TouchLinks {
  public:
    void listen(sb::Node& owner, const sb::Handle<sb::Node>& scaler,
                std::function<void(const sb::InputEvent&)> on_event,
                const std::function<void()>& on_resize, double settle_delay);
    void drop(sb::Node& owner, const sb::Handle<sb::Node>& scaler);

  private:
    sb::Connection input_ = 0;
    sb::Connection size_ = 0;
    bool input_on_ = false;
    bool size_on_ = false;
};

class TouchLayer : public sb::Node2D {
  public:
    // Over the level and the menus.
    static constexpr int LAYER_Z = 200;

    explicit TouchLayer(std::string name = "touch_layer");
    // Places the layer under the camera now (it does so every frame by itself).
    void follow_camera();

  protected:
    void enter_tree() override;
    void process(double delta) override;
};

}  // namespace sb::game
