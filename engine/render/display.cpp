/*
 * Gives the game one set of display calls that work with or without a real window. With a window
 * attached, requests go to it and its signals are passed on; without one, the stored fields stand
 * in for it. It also keeps the view rectangle and queues screen captures until a renderer is at
 * hand.
 */
#include "engine/render/display.hpp"

#include "engine/platform/window.hpp"

namespace sb {

Display::~Display() {
    detach_window();
}

// The window is not owned, but its signals hold callbacks that capture `this`. They must be
// disconnected while both objects still exist, so detach before destroying the window.
void Display::detach_window() {
    if (!window_) return;
    window_->size_changed.disconnect(window_size_connection_);
    window_->minimized_changed.disconnect(window_minimized_connection_);
    window_->focus_changed.disconnect(window_focus_connection_);
    window_ = nullptr;
}

void Display::attach_window(Window* window) {
    // Detaching first means that attaching the same window again does not forward its signals
    // twice; passing null just detaches.
    detach_window();
    window_ = window;
    if (!window_) return;
    window_->set_minimum_size(minimum_size_);
    window_->set_pointer_visible(pointer_visible_);
    window_size_connection_ = window_->size_changed.connect([this]() { size_changed.emit(); });
    window_minimized_connection_ =
        window_->minimized_changed.connect([this](bool on) { minimized_changed.emit(on); });
    window_focus_connection_ =
        window_->focus_changed.connect([this](bool on) { focus_changed.emit(on); });
}

Vec2i Display::window_size() const {
    return window_ ? window_->size() : size_;
}

void Display::set_window_size(Vec2i size) {
    if (window_) {
        window_->set_size(size);
        return;  // the window's own event announces the change
    }
    // Without a window the minimum is applied here: with a minimum of 448x256, a request for
    // 300x400 becomes 448x400.
    size.x = std::max(size.x, minimum_size_.x);
    size.y = std::max(size.y, minimum_size_.y);
    if (size == size_) return;
    size_ = size;
    size_changed.emit();
}

bool Display::is_fullscreen() const {
    return window_ ? window_->is_fullscreen() : fullscreen_;
}

void Display::set_fullscreen(bool on) {
    fullscreen_ = on;
    if (window_) window_->set_fullscreen(on);
}

bool Display::is_minimized() const {
    return window_ ? window_->is_minimized() : minimized_;
}

void Display::set_minimized(bool on) {
    const bool changed = minimized_ != on;
    minimized_ = on;
    if (!window_) {
        // Emitted here only when there is no window; otherwise the window's own signal is
        // forwarded.
        if (changed) minimized_changed.emit(on);
        return;
    }
    if (on)
        window_->minimize();
    else
        window_->restore();
}

bool Display::is_maximized() const {
    return window_ ? window_->is_maximized() : maximized_;
}

void Display::set_maximized(bool on) {
    maximized_ = on;
    if (!window_) return;
    if (on)
        window_->maximize();
    else
        window_->restore();
}

void Display::set_minimum_size(Vec2i size) {
    minimum_size_ = size;
    if (window_) window_->set_minimum_size(size);
}

void Display::set_pointer_visible(bool visible) {
    pointer_visible_ = visible;
    if (window_) window_->set_pointer_visible(visible);
}

bool Display::pointer_over_focused_window() const {
    return window_ ? window_->has_focus() && window_->has_pointer() : pointer_over_focused_;
}

ViewRect Display::view_rect() const {
    if (view_set_) return view_;
    // Until a view rectangle is set, the view covers the whole drawable area, in the pixels GL
    // draws into.
    Vec2i s = window_ ? window_->drawable_size() : size_;
    return ViewRect{0, 0, s.x, s.y};
}

void Display::set_view_rect(const ViewRect& rect) {
    view_ = rect;
    view_set_ = true;
}

void Display::request_capture(std::function<void(Result<Image>)> done) {
    captures_.push_back(std::move(done));
}

void Display::run_captures(Renderer& renderer) {
    if (captures_.empty()) return;
    // The list is emptied before the callbacks run, so one that requests another capture joins the
    // next round and does not alter the list being walked.
    auto pending = std::move(captures_);
    captures_.clear();
    // One capture serves all waiting requests, and a failure reaches them the same way.
    auto picture = renderer.capture();
    for (auto& done : pending) done(picture);
}

}  // namespace sb
