/*
 * Owns an SDL window with its OpenGL context and turns SDL's window events into signals. create
 * builds both or returns the reason it could not, and the destructor takes them down again. Once
 * attached to an event pump, handle_event filters events by window id, keeps the last size and the
 * minimised state, and emits only on real changes of these. The remaining methods pass straight
 * through to SDL; those that change the window emit nothing themselves, so listeners hear of it
 * when the resulting event is pumped.
 */
#include "engine/platform/window.hpp"

#include <epoxy/gl.h>

namespace sb {

Result<std::unique_ptr<Window>> Window::create(const WindowConfig& config) {
    using R = Result<std::unique_ptr<Window>>;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return R::fail(std::string("cannot start video: ") + SDL_GetError());

    // SDL keeps these for every later window: set all of them each time.
    const bool es = config.gl_api == GlApi::Es30;
    // The attributes must be set before SDL_CreateWindow and SDL_GL_CreateContext, which read
    // them. The request is OpenGL ES 3.0 or desktop 3.3 core.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // No depth buffer is requested for the window's own framebuffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Owned from here on, so every early return runs the destructor, which releases only the
    // handles that exist.
    std::unique_ptr<Window> w(new Window());
    w->gl_api_ = config.gl_api;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, config.size.x, config.size.y, flags);
    if (!w->window_) return R::fail(std::string("cannot open the window: ") + SDL_GetError());
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_)
        return R::fail(std::string("cannot create an ") +
                       (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + SDL_GetError());
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // The swap interval applies to the current context, hence after SDL_GL_MakeCurrent. The result
    // is ignored: a driver that refuses vsync does not make create fail.
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    w->window_id_ = SDL_GetWindowID(w->window_);
    if (config.minimum_size.x > 0 || config.minimum_size.y > 0)
        w->set_minimum_size(config.minimum_size);
    // Stores the size the window really got, which may differ from the one asked for; a first size
    // event repeating it is not announced.
    w->last_size_ = w->size();
    return R::ok(std::move(w));
}

Window::~Window() {
    // The context goes first, while the window it was created for still exists.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::attach(EventPump& pump) {
    // The handler captures a bare pointer, so the window must stay alive for as long as the pump
    // dispatches to it.
    pump.add_handler([this](const SDL_Event& e) { handle_event(e); });
}

void Window::handle_event(const SDL_Event& event) {
    // All windows share SDL's one queue; the id keeps out events meant for another.
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != window_id_) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // SDL reports a resize twice (RESIZED and SIZE_CHANGED); announce each new size once.
            Vec2i now = size();
            if (now == last_size_) break;
            last_size_ = now;
            size_changed.emit();
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            exposed.emit();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focus_changed.emit(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focus_changed.emit(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The stored state filters repeats, so listeners hear only transitions.
            if (!minimized_) {
                minimized_ = true;
                minimized_changed.emit(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // Any of these three events can end the minimised state. They also occur on a window
            // that was not minimised, and then nothing is emitted; a restore followed by a
            // maximise emits false once.
            if (minimized_) {
                minimized_ = false;
                minimized_changed.emit(false);
            }
            break;
        default:
            break;
    }
}

void Window::set_fullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::is_fullscreen() const {
    // In SDL2 the desktop flag includes the plain fullscreen bit, so a non-zero result covers both
    // modes.
    return (SDL_GetWindowFlags(window_) &
            (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

Vec2i Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void Window::set_size(Vec2i size) {
    SDL_SetWindowSize(window_, size.x, size.y);
}

// Measured in pixels of the framebuffer, the unit glViewport takes, whereas size() is in window
// coordinates; the two can differ on high-density displays.
Vec2i Window::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void Window::set_minimum_size(Vec2i size) {
    SDL_SetWindowMinimumSize(window_, size.x, size.y);
}

Vec2i Window::minimum_size() const {
    int w = 0, h = 0;
    SDL_GetWindowMinimumSize(window_, &w, &h);
    return {w, h};
}

void Window::set_pointer_visible(bool visible) {
    // SDL keeps one cursor state for the whole program, so this affects its other windows too.
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Window::is_pointer_visible() const {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

bool Window::is_minimized() const {
    // minimized_ changes only when an event is handled, while SDL's flag may be ahead of it.
    // Either one suffices, so after a restore this stays true until the event has been pumped.
    return minimized_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::is_maximized() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
}

void Window::minimize() {
    SDL_MinimizeWindow(window_);
}

void Window::maximize() {
    SDL_MaximizeWindow(window_);
}

void Window::restore() {
    SDL_RestoreWindow(window_);
}

bool Window::has_focus() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool Window::has_pointer() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS) != 0;
}

void Window::set_title(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

Rect2 Window::display_bounds() const {
    int index = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect r{0, 0, 0, 0};
    // The usable area leaves out panels and docks. If it is unavailable or empty, the display's
    // full bounds are used, with display 0 standing in when the window's own is unknown; if that
    // fails too, the result is an empty rectangle.
    if (index < 0 || SDL_GetDisplayUsableBounds(index, &r) != 0 || r.w <= 0 || r.h <= 0) {
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &r) != 0) r = {0, 0, 0, 0};
    }
    return Rect2{{float(r.x), float(r.y)}, {float(r.w), float(r.h)}};
}

void Window::make_current() {
    SDL_GL_MakeCurrent(window_, context_);
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

std::string Window::video_driver() {
    const char* d = SDL_GetCurrentVideoDriver();
    // SDL returns null until video is started, and a std::string must not be built from null.
    return d ? d : "";
}

}  // namespace sb
