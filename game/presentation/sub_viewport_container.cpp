/*
 * Fits a fixed-resolution game picture into a window of any size and keeps the saved video
 * settings in step with that window. A size change from the display runs a refit, which sets the
 * view rectangle, the camera zoom and the CRT shader's area, then restarts a delayed save. Saved
 * settings are applied by a deferred call after `ready`, and the resizes of an initial period are
 * fitted but not saved. Delayed work goes through cancellable timers and handles, so it does
 * nothing once the node is gone. Methods that ask for the display need the node to be in the tree.
 */
#include "game/presentation/sub_viewport_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/display.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/crt_shader.hpp"
#include "game/state/global.hpp"
#include "game/state/loader_calls.hpp"

namespace sb::game {

namespace {

// Centres a length inside another; negative when it is longer (the picture is cut evenly).
int centred(double outer, double inner) {
    // Floor, not a plain cast, so odd negative gaps round the same way as positive ones: an outer
    // 5 and inner 8 give -1.5, hence -2, where a cast would give -1.
    return static_cast<int>(std::floor((outer - inner) / 2.0));
}

}  // namespace

// The window's aspect decides which axis sets the zoom: width below the tall limit, height
// otherwise. Pixel-perfect mode rounds that zoom down to a whole number and replaces the view
// rectangle at the end.
ViewFit fit_view(Vec2i window, bool pixel_perfect) {
    ViewFit fit;
    if (window.x <= 0 || window.y <= 0) {
        fit.view = ViewRect{0, 0, 0, 0};
        return fit;
    }
    const double w = window.x, h = window.y;
    const double a = w / h;
    const double nw = ORIGINAL_RESOLUTION.x, nh = ORIGINAL_RESOLUTION.y;
    fit.view = ViewRect{0, 0, window.x, window.y};
    int k = 1;
    if (a < SubViewportContainer::TALL_ASPECT_LIMIT) {
        // At least 1, so the picture is not shrunk in pixel-perfect mode. A window half the
        // original width gives floor(0.5) = 0, raised to 1; the view is then wider than the window
        // and starts at a negative x.
        k = std::max(1, static_cast<int>(std::floor(w / nw)));
        fit.zoom = pixel_perfect ? float(k) : float(w / nw);
        // Here w / LETTERBOX_ASPECT is less than h, so the view keeps the full width and leaves
        // equal bars above and below.
        if (a < SubViewportContainer::LETTERBOX_ASPECT) {
            double vh = w / SubViewportContainer::LETTERBOX_ASPECT;
            fit.view = ViewRect{0, centred(h, std::round(vh)), window.x,
                                static_cast<int>(std::lround(vh))};
        }
    } else {
        k = std::max(1, static_cast<int>(std::floor(h / nh)));
        fit.zoom = pixel_perfect ? float(k) : float(h / nh);
        // The mirror case: h * PILLARBOX_ASPECT is less than w, so the bars go left and right.
        if (a > SubViewportContainer::PILLARBOX_ASPECT) {
            double vw = h * SubViewportContainer::PILLARBOX_ASPECT;
            fit.view = ViewRect{centred(w, std::round(vw)), 0, static_cast<int>(std::lround(vw)),
                                window.y};
        }
    }
    // Overrides any letterbox or pillarbox above. The view is exactly k times the original on both
    // axes, and what is left over, or cut off, is shared between opposite sides.
    if (pixel_perfect) {
        int vw = ORIGINAL_RESOLUTION.x * k, vh = ORIGINAL_RESOLUTION.y * k;
        fit.view = ViewRect{centred(w, vw), centred(h, vh), vw, vh};
    }
    return fit;
}

// Takes the zoom from the window itself, not from the fitted view: by width in narrow windows,
// otherwise by height times an extra factor. An empty window gives 1, which also avoids dividing
// by zero.
float touch_play_zoom(Vec2i window) {
    if (window.x <= 0 || window.y <= 0) return 1.0f;
    double a = double(window.x) / window.y;
    if (a < SubViewportContainer::TOUCH_PLAY_NARROW_ASPECT)
        return float(double(window.x) / ORIGINAL_RESOLUTION.x);
    return float(double(window.y) / ORIGINAL_RESOLUTION.y *
                 SubViewportContainer::TOUCH_PLAY_ZOOM_FACTOR);
}

// --- the scaler
// -------------------------------------------------------------------------------------

SubViewportContainer::SubViewportContainer(std::string name) : Node(std::move(name)) {
    // Size changes and the timers must be handled while a menu pauses the game.
    set_process_mode(ProcessMode::Always);
    auto* view = add<SubViewport>("SubViewport");
    view->position = Vec2{ORIGINAL_RESOLUTION.x / 2.0f, ORIGINAL_RESOLUTION.y / 2.0f};
    subviewport = view;
    camera = view->add<sb::Camera2D>("Camera2D");
    clickable_areas_container = add<sb::Node2D>("clickable_areas_container");
}

SubViewportContainer::~SubViewportContainer() {
    if (resolution_timer_) resolution_timer_->cancel();
    if (minimum_size_timer_) minimum_size_timer_->cancel();
}

sb::Display& SubViewportContainer::display() const {
    return tree()->service<sb::Display>();
}

// Reaches the display through the tree, so callers test `tree()` first.
bool SubViewportContainer::window_unusable() const {
    sb::Display& d = display();
    Vec2i s = d.window_size();
    return d.is_minimized() || s.x <= 0 || s.y <= 0;
}

// The timer pointer is kept after it fires, so the time left has to be checked as well as the
// pointer and the cancel flag.
bool SubViewportContainer::is_resolution_save_pending() const {
    return resolution_timer_ && !resolution_timer_->is_cancelled() &&
           resolution_timer_->time_left > 0.0;
}

// Runs a method once after a delay. The callback holds a handle instead of `this`, which covers
// timers whose return value is dropped; the caller keeps the result if it needs to cancel.
std::shared_ptr<sb::SceneTreeTimer> SubViewportContainer::after(
    double seconds, void (SubViewportContainer::*fn)()) {
    auto timer = tree()->create_timer(seconds);
    sb::Handle<SubViewportContainer> self(this);
    timer->timeout.connect([self, fn] {
        if (SubViewportContainer* s = self.get()) (s->*fn)();
    });
    return timer;
}

void SubViewportContainer::ready() {
    Global::get().subviewport_container = this;
    if (camera) camera->make_current();
    // Remembered so that `exit_tree` disconnects from the very display connected here, without
    // looking it up again.
    connected_display_ = &display();
    sb::Handle<SubViewportContainer> self(this);
    size_connection_ = connected_display_->size_changed.connect([self] {
        if (SubViewportContainer* s = self.get()) s->on_size_changed();
    });
    manage_new_size();
    // The first fit above uses the window as it stands; the saved settings follow in a deferred
    // call and fit again.
    call_deferred([self] {
        if (SubViewportContainer* s = self.get()) s->apply_saved_video_settings(false);
    });
    after(INITIAL_PERIOD, &SubViewportContainer::end_initial_period);
}

void SubViewportContainer::exit_tree() {
    if (connected_display_) connected_display_->size_changed.disconnect(size_connection_);
    connected_display_ = nullptr;
}

void SubViewportContainer::end_initial_period() {
    initial_size_changes_ = false;
}

// --- fitting
// ----------------------------------------------------------------------------------------

void SubViewportContainer::manage_new_size() {
    // Without a usable window the previous fit stays in force.
    if (!tree() || window_unusable()) return;
    sb::Display& d = display();
    Vec2i window = d.window_size();
    fit_ = fit_view(window, pixel_perfect);
    d.set_view_rect(fit_.view);
    if (SubViewport* view = subviewport.get()) view->size = {fit_.view.width, fit_.view.height};
    if (sb::Camera2D* cam = camera.get()) cam->zoom = {fit_.zoom, fit_.zoom};

    // Each refit restarts this wait, so a run of quick size changes ends in one minimum-size
    // check.
    if (minimum_size_timer_) minimum_size_timer_->cancel();
    minimum_size_timer_ =
        after(MINIMUM_SIZE_CHECK_DELAY, &SubViewportContainer::check_minimum_size);

    if (CrtShader* crt = CRT_shader.get()) {
        Vec2 size{float(fit_.view.width), float(fit_.view.height)};
        sb::Handle<CrtShader> crt_handle(crt);
        // The size is set by a deferred call while the position changes at once; the handle covers
        // a shader freed in between.
        crt->call_deferred([crt_handle, size] {
            if (CrtShader* c = crt_handle.get()) c->size = size;
        });
        crt->position = Vec2{float(fit_.view.x), float(fit_.view.y)};
        crt->change_resolution(Vec2{float(ORIGINAL_RESOLUTION.x), float(ORIGINAL_RESOLUTION.y)});
    }

    const Global& global = Global::get();
    LevelLoaderCalls* loader = dynamic_cast<LevelLoaderCalls*>(level_loader.get());
    GeneralInputController* input = global.general_input_controller.get();
    // Without an input tracker a phone is played by touch.
    int device = input ? input->last_action_device : GeneralInputController::DEVICE_TOUCH;
    // A null loader, whether unset or of another type, rules touch play out.
    bool touch_play = global.mobile && loader && loader->is_playing() &&
                      !loader->forces_desktop_screen() &&
                      device == GeneralInputController::DEVICE_TOUCH;
    // Has to follow the normal zoom set above, because touch play overwrites it. The other branch
    // undoes the vertical shift touch play may have left.
    if (touch_play) {
        adapt_level_screen_for_mobile();
    } else if (sb::Camera2D* cam = camera.get()) {
        cam->position.y = 0.0f;
    }
    if (sb::Camera2D* cam = camera.get()) cam->offset = Vec2{0.0f, 0.0f};
}

void SubViewportContainer::set_pixel_perfect(bool value) {
    pixel_perfect = value;
    manage_new_size();
}

// Changes just the camera's zoom and height; the view rectangle stays as the last fit made it.
void SubViewportContainer::adapt_level_screen_for_mobile() {
    sb::Camera2D* cam = camera.get();
    if (!cam || !tree() || window_unusable()) return;
    float zoom = touch_play_zoom(display().window_size());
    cam->zoom = {zoom, zoom};
    LevelLoaderCalls* loader = dynamic_cast<LevelLoaderCalls*>(level_loader.get());
    cam->position.y = loader && loader->is_playing() ? TOUCH_PLAY_CAMERA_Y : 0.0f;
}

// A full refit, so if a level is still being played by touch, the touch zoom is applied again.
void SubViewportContainer::restore_normal_screen_for_mobile() {
    manage_new_size();
}

void SubViewportContainer::check_minimum_size() {
    if (!tree() || window_unusable()) return;
    sb::Display& d = display();
    // A full-screen or maximised window has the size the system gives it; setting one would only
    // change the size it comes back to.
    if (d.is_fullscreen() || d.is_maximized()) return;
    Vec2i s = d.window_size();
    // Each axis is raised on its own: a window wide enough but too short keeps its width and grows
    // to the original height.
    d.set_window_size({std::max(s.x, ORIGINAL_RESOLUTION.x), std::max(s.y, ORIGINAL_RESOLUTION.y)});
}

// --- window size changes
// ----------------------------------------------------------------------------

void SubViewportContainer::on_size_changed() {
    if (!tree()) return;
    // A minimised window reports no size, and the mode it reports is not the one the player chose:
    // neither is fitted, checked or saved. Its restore is a size change of its own.
    if (window_unusable()) return;
    manage_new_size();
    // Every usable change drops the pending save and starts the delay anew, so dragging a window
    // edge writes once, after the size has settled.
    if (resolution_timer_) resolution_timer_->cancel();
    resolution_timer_.reset();
    if (initial_size_changes_) return;
    resolution_timer_ = after(RESOLUTION_SAVE_DELAY, &SubViewportContainer::save_resolution);
    sb::Handle<SubViewportContainer> self(this);
    call_deferred([self] {
        if (SubViewportContainer* s = self.get()) s->size_changed.emit();
    });
}

void SubViewportContainer::save_resolution() {
    SaveLoad* store = save_load.get();
    if (!store || !tree() || window_unusable()) return;
    sb::Display& d = display();
    // Starts from the stored settings so the shader and pixel-perfect values survive. In full
    // screen the stored window size is left alone, ready for the return to a window.
    VideoSettings video = store->settings().video.value_or(VideoSettings{});
    if (d.is_fullscreen()) {
        video.fullscreen = true;
    } else {
        video.fullscreen = false;
        // A maximised window's size is the screen's, not one the player chose.
        if (!d.is_maximized()) video.window_resolution = d.window_size();
    }
    store->save_video_settings(video);
}

// --- the saved video settings
// -----------------------------------------------------------------------

void SubViewportContainer::apply_saved_video_settings(bool after_defaults) {
    // With no stored video settings, defaults are saved and the method runs once more, deferred,
    // with `after_defaults` true; that flag stops it from retrying forever.
    SaveLoad* store = save_load.get();
    if (!store || !tree()) return;
    const std::optional<VideoSettings>& stored = store->settings().video;
    if (!stored) {
        if (after_defaults) return;  // the store could not keep them; run with what we have
        // Only "video" is missing: the bindings, audio levels, language and keyboard-test mark
        // stay as they are.
        store->save_video_settings(VideoSettings{});
        sb::Handle<SubViewportContainer> self(this);
        call_deferred([self] {
            if (SubViewportContainer* s = self.get()) s->apply_saved_video_settings(true);
        });
        return;
    }
    const VideoSettings video = *stored;
    sb::Display& d = display();
    // A window set from the command line keeps its mode and size, but the picture and shader
    // settings below still apply.
    if (!window_from_command_line) {
        if (video.fullscreen) {
            d.set_fullscreen(true);
        } else {
            // Full screen goes off before the size is set, since a size set during full screen
            // would not show.
            d.set_fullscreen(false);
            if (video.window_resolution) d.set_window_size(*video.window_resolution);
        }
    }
    set_pixel_perfect(video.pixel_perfect);
    if (CrtShader* crt = CRT_shader.get()) {
        crt->set_curvature(video.shader_curvature);
        crt->set_scanlines(video.shader_scanlines);
        crt->set_distortion(video.shader_distortion);
        crt->set_aberration(video.shader_aberration);
    }
    if (!window_from_command_line)
        after(WINDOW_MODE_CHECK_DELAY, &SubViewportContainer::check_window_mode);
}

// Compares the display's mode with the settings as stored now, not as they were when the timer
// started, and acts just on a mismatch. It does not schedule itself again.
void SubViewportContainer::check_window_mode() {
    SaveLoad* store = save_load.get();
    if (!store || !tree()) return;
    if (!store->settings().video) return;
    const VideoSettings video = *store->settings().video;
    sb::Display& d = display();
    if (video.fullscreen && !d.is_fullscreen()) {
        d.set_fullscreen(true);
    } else if (!video.fullscreen && d.is_fullscreen()) {
        d.set_fullscreen(false);
        if (video.window_resolution) d.set_window_size(*video.window_resolution);
    }
}

}  // namespace sb::game
