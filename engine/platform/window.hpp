// The game's one window with its OpenGL 3.3 core context (OpenGL ES 3.0 for the phone build), on
// SDL2.
//
// The window reports its size in screen pixels; `drawable_size` is what GL draws into (the same
// unless the platform scales for high density). Size changes arrive through the event pump and are
// announced by `size_changed`, emitted once per change after the new size is stored.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/result.hpp"
#include "engine/core/signal.hpp"
#include "engine/platform/event_pump.hpp"

namespace sb {

// Which kind of GL context the window asks for.
enum class GlApi {
    Core33,  // desktop OpenGL 3.3 core profile
    Es30,    // OpenGL ES 3.0, what phones offer
};

struct WindowConfig {
    std::string title = "Window";
    Vec2i size{448, 256};
    Vec2i minimum_size{0, 0};
    bool fullscreen = false;  // borderless desktop full screen
    bool resizable = true;
    bool hidden = false;  // tests draw into a window nobody sees
    bool vsync = true;
    // The app asks for Es30 when the game runs as the phone build.
    GlApi gl_api = GlApi::Core33;
};

class Window {
  public:
    // Opens the window and its GL context; the error says what SDL refused.
    static Result<std::unique_ptr<Window>> create(const WindowConfig& config);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Registers the window's own event handler (size, minimise, close) with `pump`.
    void attach(EventPump& pump);

    void set_fullscreen(bool on);
    bool is_fullscreen() const;
    Vec2i size() const;
    // Sets the windowed size (also remembered for leaving full screen).
    void set_size(Vec2i size);
    Vec2i drawable_size() const;
    void set_minimum_size(Vec2i size);
    Vec2i minimum_size() const;
    void set_pointer_visible(bool visible);
    bool is_pointer_visible() const;
    bool is_minimized() const;
    bool is_maximized() const;
    void minimize();
    void maximize();
    // Back from minimised or maximised to the plain window.
    void restore();
    bool has_focus() const;
    // The pointer lies inside the window's rectangle on the screen.
    bool has_pointer() const;
    void set_title(const std::string& title);
    // The usable area of the display the window is on, in screen pixels.
    Rect2 display_bounds() const;

    // Shows the frame drawn into the default framebuffer.
    void swap();

    SDL_Window* sdl_window() const { return window_; }
    // The kind of context asked for at creation.
    GlApi gl_api() const { return gl_api_; }
    // Makes this window's context the current one (when a program has more than one window).
    void make_current();
    // The video driver SDL picked ("x11", "wayland", "offscreen"...).
    static std::string video_driver();

    // Emitted after the window's size changed (by the player, the system or `set_size`).
    Signal<> size_changed;
    // Emitted when the window is minimised (true) or restored (false).
    Signal<bool> minimized_changed;
    // Emitted when the window gains (true) or loses (false) the keyboard focus.
    Signal<bool> focus_changed;
    // Emitted when the system asks for the window's picture again (it was covered, or moved).
    Signal<> exposed;

  private:
    Window() = default;
    void handle_event(const SDL_Event& event);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    uint32_t window_id_ = 0;
    GlApi gl_api_ = GlApi::Core33;
    Vec2i last_size_{};
    bool minimized_ = false;
};

}  // namespace sb
