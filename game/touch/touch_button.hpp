// An on-screen button of the phone build that taps one input action: the pause button in the top
// right corner, and the restart button at the bottom, between the thumbs.
//
// A press on its picture presses the action and lets it go at once, so the action reads as
// freshly pressed in this frame and is never held. It is laid out in screen pixels (a child of
// the touch layer) and keeps its size and place when the screen changes.
#pragma once

#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/state/main_scene_calls.hpp"
#include "game/touch/touch_screen.hpp"

namespace sb::game {

class TouchButton : public sb::Node2D, public TouchControlCalls {
  public:
    enum class Placement { Down, Corner };

    // The pictures are drawn for a screen this many pixels high.
    static constexpr float REFERENCE_HEIGHT = 2880.0f;
    // A button at the bottom is this much larger than one in the corner.
    static constexpr float DOWN_SCALE = 1.4f;
    static constexpr float EDGE_MARGIN = 30.0f;  // screen px
    // The pictures are small pixel art: each of their pixels stands for this many units.
    static constexpr float UNITS_PER_PIXEL = 16.0f;
    // How long the pressed picture shows after a tap.
    static constexpr double PRESSED_SHOWN = 0.12;  // s
    // The pictures' size, used as well when they cannot be read (headless runs).
    static constexpr float PICTURE_SIZE = 22.0f;  // px
    // A level's retry counter, in the level's own pixels: its box ends this far from the right of
    // the 448 px wide level and this far from its top. A corner button that would reach over it
    // (a screen whose picture fills the width) goes below it instead.
    static constexpr float COUNTER_RIGHT_INSET = 4.0f;
    static constexpr float COUNTER_BOTTOM = 17.0f;
    static constexpr float LEVEL_WIDTH = 448.0f;
    static constexpr float COUNTER_GAP = 12.0f;  // screen px between the counter and the button

    explicit TouchButton(std::string action = "pause", Placement placement = Placement::Corner,
                         std::string name = "touch_button");

    // --- set in the scene
    // -------------------------------------------------------------------------
    std::string action;
    sb::Handle<sb::Sprite2D> button;
    std::string texture_normal;
    std::string texture_pressed;
    Placement placement = Placement::Corner;
    sb::Handle<sb::Node> subviewport_container;

    void enable() override;
    void disable() override;
    bool is_enabled() const { return enabled_; }

    // Sizes and places the button for the screen.
    void resize();
    // Where the level's retry counter ends on the screen (its right and bottom edge), in pixels.
    Vec2 counter_corner() const;
    // The button's rectangle on the screen, in pixels.
    Rect2 screen_rect() const;
    // Takes one touch event; true when it tapped the action.
    bool handle_touch(const sb::InputEvent& event);

  protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double delta) override;

  private:
    bool enabled_ = false;
    double pressed_left_ = 0.0;
    sb::Texture normal_;
    sb::Texture pressed_;
    TouchLinks links_;
};

}  // namespace sb::game
