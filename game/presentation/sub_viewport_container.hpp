// The screen scaler: fits the game's view (the world seen through one camera, drawn off screen at
// the view rectangle's own pixel size) to any window or phone screen.
//
// It chooses the view rectangle and the camera zoom from the window's aspect ratio (whole-number
// zooms only in pixel-perfect mode), keeps the CRT rectangle over the view, frames a level played
// by touch on a phone with room for the thumbs, applies the saved video settings at start, saves
// the window size after the player resizes the window, and keeps the window from getting smaller
// than the native picture. `size_changed` tells the touch controls the picture changed size.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "engine/render/renderer.hpp"
#include "game/state/main_scene_calls.hpp"
#include "game/state/save_records.hpp"

namespace sb {
class Camera2D;
class Display;
class SceneTreeTimer;
}  // namespace sb

namespace sb::game {

class CrtShader;
class SaveLoad;

// The native picture in world pixels.
inline constexpr Vec2i ORIGINAL_RESOLUTION{448, 256};

// Where the view lies in a window and how far the camera zooms (screen pixels per world pixel).
struct ViewFit {
    ViewRect view;
    float zoom = 1.0f;
};

// The fitting rules. Windows narrower than 16:9 are fitted by width (letterboxed below 1.3), wider
// ones by height (pillarboxed above 2). Pixel-perfect mode keeps the zoom whole and shows exactly
// the native picture, centred; a window a few pixels short of a whole zoom cuts the picture's
// edges rather than dropping to the next smaller zoom. A window without area gets an empty view.
ViewFit fit_view(Vec2i window, bool pixel_perfect);
// The zoom of a level played by touch on a phone: a little smaller, to leave room for the thumbs.
float touch_play_zoom(Vec2i window);

// The off-screen picture of the view. Its children are offset by its position, so the camera
// under it looks at the middle of the native picture when at (0, 0).
class SubViewport : public sb::Node2D {
  public:
    explicit SubViewport(std::string name = "SubViewport") : Node2D(std::move(name)) {}
    Vec2i size{};
};

class SubViewportContainer : public sb::Node, public ScreenScalerCalls {
  public:
    static constexpr double MINIMUM_SIZE_CHECK_DELAY = 0.1;
    static constexpr double RESOLUTION_SAVE_DELAY = 1.0;
    static constexpr double INITIAL_PERIOD = 1.0;
    static constexpr double WINDOW_MODE_CHECK_DELAY = 1.0;
    static constexpr float TALL_ASPECT_LIMIT = 1.777f;
    static constexpr float LETTERBOX_ASPECT = 1.3f;
    static constexpr float PILLARBOX_ASPECT = 2.0f;
    static constexpr float TOUCH_PLAY_NARROW_ASPECT = 1.4f;
    static constexpr float TOUCH_PLAY_ZOOM_FACTOR = 0.8f;
    // How far the camera moves down while a level is played by touch, in world pixels.
    static constexpr float TOUCH_PLAY_CAMERA_Y = 30.0f;

    // Builds its view: the subviewport with the camera, and the container of the menus' touch
    // areas.
    explicit SubViewportContainer(std::string name = "SubViewportContainer");
    ~SubViewportContainer() override;

    // --- set in the scene
    // -------------------------------------------------------------------------
    sb::Handle<SaveLoad> save_load;
    sb::Handle<sb::Camera2D> camera;
    sb::Handle<SubViewport> subviewport;
    sb::Handle<CrtShader> CRT_shader;
    sb::Handle<sb::Node> level_loader;
    sb::Handle<sb::Node2D> clickable_areas_container;
    // The command line chose the window (--window): the saved mode and size are not applied.
    bool window_from_command_line = false;

    bool pixel_perfect = false;
    Signal<> size_changed;

    // --- operations
    // -------------------------------------------------------------------------------
    void on_size_changed();
    void set_pixel_perfect(bool value);
    void adapt_level_screen_for_mobile() override;
    void restore_normal_screen_for_mobile() override;

    // --- read by tests and tools
    // ------------------------------------------------------------------
    const ViewFit& current_fit() const { return fit_; }
    bool is_initial_period() const { return initial_size_changes_; }
    bool is_resolution_save_pending() const;

  protected:
    void ready() override;
    void exit_tree() override;

  private:
    sb::Display& display() const;
    // The window is minimised or has no area: nothing can be fitted to it or learnt from it.
    bool window_unusable() const;
    void manage_new_size();
    void check_minimum_size();
    void save_resolution();
    void apply_saved_video_settings(bool after_defaults);
    void check_window_mode();
    void end_initial_period();
    // A timer of the tree that calls `fn` on this node unless it was freed first.
    std::shared_ptr<sb::SceneTreeTimer> after(double seconds, void (SubViewportContainer::*fn)());

    ViewFit fit_;
    bool initial_size_changes_ = true;
    std::shared_ptr<sb::SceneTreeTimer> resolution_timer_;
    std::shared_ptr<sb::SceneTreeTimer> minimum_size_timer_;
    sb::Display* connected_display_ = nullptr;
    uint64_t size_connection_ = 0;
};

}  // namespace sb::game
