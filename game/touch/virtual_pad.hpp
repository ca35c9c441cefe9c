// The phone build's other way to steer one heir: a pad of three zones side by side in a bottom
// corner (left, jump, right), for players who would rather press than stroke.
//
// A press on a zone takes its direction (the middle zone lets both go); sliding the thumb over
// the zones follows it; every lift jumps. Lifted over the middle zone the heir stops; lifted over
// a side zone it keeps running that way, so a thumb can jump and run on without pressing again.
// Presses outside the pad are left to the other controls. The side zones carry a lamp that lights
// while their direction is held (a jump is a tap: a lamp would never show it).
#pragma once

#include <array>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/state/actions.hpp"
#include "game/state/main_scene_calls.hpp"
#include "game/touch/touch_screen.hpp"

namespace sb::game {

// A lamp that is red while its action is pressed and white otherwise.
class VisualInput : public sb::Node2D {
  public:
    static constexpr Color PRESSED_COLOR = Color::rgba8(0xd9, 0x40, 0x40);   // the palette's red
    static constexpr Color RELEASED_COLOR = Color::rgba8(0xe6, 0xe4, 0xf0);  // its white

    explicit VisualInput(std::string action = action::UP_L, Vec2 size = {8.0f, 2.0f},
                         std::string name = "visual_input");

    std::string action;
    Vec2 size;
    Color color = RELEASED_COLOR;

    void draw(sb::Canvas& canvas, const Transform2D& xf, const Color& mod, int z) override;

  protected:
    void enter_tree() override;
    void process(double delta) override;
};

class VirtualPad : public sb::Node2D, public TouchControlCalls {
  public:
    enum class Zone { None, Left, Middle, Right };

    // The pad is drawn in the picture's pixels: the screen is this many of them high.
    static constexpr float REFERENCE_VIEW_HEIGHT = 256.0f;
    static constexpr float DISTANCE_FROM_EDGES = 50.0f;  // screen px
    // One zone, and the whole pad, in its own pixels.
    static constexpr float ZONE_SIZE = 32.0f;
    static constexpr Vec2 PAD_SIZE{3.0f * ZONE_SIZE, ZONE_SIZE};
    static constexpr const char* PICTURE = "assets/ui/touch/pad.png";

    explicit VirtualPad(bool left_side = true, std::string name = "virtual_pad_v2");

    // --- set in the scene
    // -------------------------------------------------------------------------
    std::string action_left = action::LEFT_L;
    std::string action_right = action::RIGHT_L;
    std::string action_up = action::UP_L;
    // In the left bottom corner or the right one.
    bool left_side = true;
    // The pad's picture, and the lamps of the left and the right zone.
    sb::Handle<sb::Sprite2D> grid;
    std::array<sb::Handle<VisualInput>, 2> lamps;
    sb::Handle<sb::Node> subviewport_container;

    void enable() override;
    void disable() override;
    // Lets go of the three actions and of the followed thumb.
    void reset() override;
    bool is_touch_controller() const override { return true; }
    bool is_touching() const override { return enabled_ && touch_index_ >= 0; }

    // Takes one touch event; true when the pad took it (it reaches no other control then).
    bool handle_touch(const sb::InputEvent& event);
    // Sizes and places the pad for the screen.
    void resize();

    // --- read by tests
    // -----------------------------------------------------------------------------
    bool is_enabled() const { return enabled_; }
    int touch_index() const { return touch_index_; }
    // The pad's rectangle on the screen, in pixels, and the zone under a point (None outside).
    Rect2 screen_rect() const;
    Zone zone_at(Vec2 point) const;

  protected:
    void enter_tree() override;
    void exit_tree() override;

  private:
    void apply_zone(Zone zone);
    void set_action(const std::string& action, bool state);
    bool held(const std::string& action) const;

    bool enabled_ = false;
    int touch_index_ = -1;
    TouchLinks links_;
};

}  // namespace sb::game
