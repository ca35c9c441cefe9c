// An invisible button of the phone build laid over a menu option, so that menus are used by
// tapping: a tap confirms its option, or steps its value down or up.
//
// The area remembers the world rectangle of its option when it is set up, moves into the screen
// scaler's container of touch areas (which the menu loader empties at every change of screen)
// and maps that rectangle onto the screen again whenever the picture changes size. Menus keep
// their areas as handles: an area freed with its screen reads as absent.
#pragma once

#include <functional>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node2d.hpp"
#include "engine/input/input_event.hpp"

namespace sb::game {

// What a touch area calls on its menu's option list.
class ClickableOptions {
  public:
    virtual ~ClickableOptions() = default;
    virtual void accept_from_click(int index) = 0;
    virtual void decrease_from_click(int index) = 0;
    virtual void increase_from_click(int index) = 0;
    // The index of `option` in the list, or -1.
    virtual int index_of_option(const sb::Node* option) const = 0;
    // The list answers taps now (it is active, shown and not waiting to activate).
    virtual bool takes_clicks() const = 0;
};

class ClickableArea : public sb::Node2D {
  public:
    enum class Action { Accept, Decrease, Increase };

    explicit ClickableArea(std::string name = "clickable_area") : Node2D(std::move(name)) {}

    // --- set in the scene
    // -------------------------------------------------------------------------
    Action action = Action::Accept;
    // The area's size in world pixels (its top-left corner is its position).
    Vec2 size;
    sb::Handle<sb::Node> options;
    // The point that stands for the area's option in the list; the parent when empty.
    sb::Handle<sb::Node> marker2D;
    bool autoinitilize = true;
    // When set, the area follows its option: the world rectangle is asked for again (with the
    // area's index) at every press, so a relabelled or re-laid option stays covered.
    std::function<Rect2(int index)> world_rect_of;

    // --- operations
    // -------------------------------------------------------------------------------
    void initialize();
    void reposition();
    void enable() { enabled_ = true; }
    void disable() { enabled_ = false; }
    bool is_enabled() const { return enabled_; }
    int index() const { return index_; }
    // Menus renumber their areas when they take an option out.
    void set_index(int index) { index_ = index; }
    // Where the area lies on the screen now, in pixels.
    Rect2 screen_rect() const { return screen_rect_; }
    bool is_initialized() const { return initialized_; }
    // Takes one touch event; true when it acted on the list.
    bool handle_touch(const sb::InputEvent& event);

    // Drawn only for checking a layout (STAFFBOUND_SHOW_TOUCH_AREAS=1): areas are invisible.
    void draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) override;

  protected:
    void enter_tree() override;
    void exit_tree() override;

  private:
    bool enabled_ = false;
    bool initialized_ = false;
    int index_ = -1;
    Vec2 world_position_;
    Vec2 world_size_;
    Rect2 screen_rect_;
    sb::Connection input_connection_ = 0;
    sb::Connection size_connection_ = 0;
    bool input_connected_ = false;
    bool size_connected_ = false;
};

}  // namespace sb::game
