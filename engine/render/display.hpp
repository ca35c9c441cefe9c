// The window and view as scene scripts see them, the same with a real window or headless: the
// window's mode and size, the view rectangle, the post-effect and picture captures. A service of
// the scene tree: `tree->service<Display>()`. The app's loop connects it to the window and the
// renderer; without them it only keeps the values, so scripts run in tests.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/result.hpp"
#include "engine/core/signal.hpp"
#include "engine/render/image.hpp"
#include "engine/render/post_effect.hpp"
#include "engine/render/renderer.hpp"

namespace sb {

class Window;

class Display {
  public:
    Display() = default;
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Connects the real window (nullptr: headless). The window's size changes reach
    // `size_changed`.
    void attach_window(Window* window);
    Window* window() const { return window_; }

    Vec2i window_size() const;
    void set_window_size(Vec2i size);
    bool is_fullscreen() const;
    void set_fullscreen(bool on);
    Vec2i minimum_size() const { return minimum_size_; }
    void set_minimum_size(Vec2i size);
    // Minimised and maximised windows (headless: as last set). A minimised window may report a
    // size of 0 by 0.
    bool is_minimized() const;
    void set_minimized(bool on);
    bool is_maximized() const;
    void set_maximized(bool on);
    bool is_pointer_visible() const { return pointer_visible_; }
    void set_pointer_visible(bool visible);
    // The pointer lies inside the window and the window has the keyboard focus: only then may
    // hiding it not hide it over another program. Headless: as last set (true at first).
    bool pointer_over_focused_window() const;
    void set_pointer_over_focused_window(bool over) { pointer_over_focused_ = over; }
    // The screen's density in dots per inch as the system reports it; 0 when unknown.
    float screen_dpi() const { return screen_dpi_; }
    void set_screen_dpi(float dpi) { screen_dpi_ = dpi; }
    // Emitted after the window changed size (headless: after `set_window_size` changed it).
    Signal<> size_changed;
    // The window's own events: minimised (true) or restored (false); keyboard focus gained
    // (true) or lost (false). Headless, `set_minimized` announces the change itself.
    Signal<bool> minimized_changed;
    Signal<bool> focus_changed;

    // Where the view lies in the window; its picture has this pixel size. Until a script sets it,
    // the view fills the window.
    ViewRect view_rect() const;
    void set_view_rect(const ViewRect& rect);
    bool has_view_rect() const { return view_set_; }

    // The post-effect the view is shown through (nullptr: shown unchanged).
    std::shared_ptr<PostEffect> post_effect;

    // Asks for the picture shown at the end of this frame; `done` receives it (or the reason
    // there is none, as in headless runs).
    void request_capture(std::function<void(Result<Image>)> done);
    bool has_pending_captures() const { return !captures_.empty(); }
    // Run by the app's loop after the frame is presented.
    void run_captures(Renderer& renderer);

  private:
    void detach_window();

    Window* window_ = nullptr;
    // The connections to the window's signals, dropped when another window (or none) comes.
    Connection window_size_connection_ = 0;
    Connection window_minimized_connection_ = 0;
    Connection window_focus_connection_ = 0;
    Vec2i size_{448, 256};
    bool fullscreen_ = false;
    bool minimized_ = false;
    bool maximized_ = false;
    Vec2i minimum_size_{};
    bool pointer_visible_ = true;
    bool pointer_over_focused_ = true;
    float screen_dpi_ = 0.0f;
    ViewRect view_{};
    bool view_set_ = false;
    std::vector<std::function<void(Result<Image>)>> captures_;
};

}  // namespace sb
