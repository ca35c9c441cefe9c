// A touch stick of the phone build: one per half of the screen, turning the strokes of one thumb
// into the three actions of one heir (left, right, jump).
//
// It is a stroke recogniser, not a fixed stick. A touch anywhere in its half sets an origin; a
// stroke away from it that is long enough is sorted by direction into one of eight sectors and
// becomes a gesture, and the origin then moves to where the thumb is, so the thumb keeps stroking
// without lifting. Left and right are held until another sideways gesture, a straight jump or the
// end of the touch; jumps are taps. Distances are in pixels of a 420 dpi screen, so a stroke is
// the same length under the thumb on every phone.
//
// Touch events come from the tree's action map; the stick picture follows the thumb.
#pragma once

#include <array>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/state/actions.hpp"
#include "game/state/main_scene_calls.hpp"
#include "game/touch/touch_screen.hpp"

namespace sb::game {

class PlayerChara;

class TouchController : public sb::Node2D, public TouchControlCalls {
  public:
    enum class Gesture { None, Left, Right, Up, UpLeft, UpRight, UndoJump };

    // --- tunables
    // ---------------------------------------------------------------------------------
    // Stroke lengths, in pixels of a 420 dpi screen (50 is about 3 mm).
    static constexpr float ABSOLUTE_MINIMUM_GESTURE_DISTANCE = 30.0f;
    static constexpr float SHORT_GESTURE_DISTANCE = 40.0f;
    static constexpr float NORMAL_GESTURE_DISTANCE = 50.0f;
    static constexpr float LONG_GESTURE_DISTANCE = 60.0f;
    static constexpr double LAST_GESTURE_MEMORY = 0.5;  // s
    static constexpr int STILLNESS_FRAMES = 30;
    static constexpr double TIME_TO_HIDE_JUMP_INPUT = 0.2;  // s
    // The stick's pictures are drawn for a screen this many pixels high.
    static constexpr float STICK_REFERENCE_HEIGHT = 2880.0f;
    // How far the arrow sits from the stick's centre, in the stick's own units.
    static constexpr float ARROW_DISTANCE = 225.0f;
    static constexpr float ARROW_DIAGONAL = 160.0f;
    // Levels whose routes need a downward diagonal to run (the right stick in one, the left in the
    // other, while the left heir stands just left of its spawn point).
    static constexpr int BAITING_SMASHERS_LEVEL = 64;
    static constexpr int CURLED_TEE_LEVEL = 74;
    static constexpr float CURLED_TEE_WINDOW = 50.0f;  // px left of the spawn point

    explicit TouchController(bool left_side = true, std::string name = "TouchController");
    ~TouchController() override;

    // --- set in the scene
    // -------------------------------------------------------------------------
    bool left_side = true;
    std::string action_left = action::LEFT_L;
    std::string action_right = action::RIGHT_L;
    std::string action_up = action::UP_L;
    sb::Handle<sb::Sprite2D> joystick;
    sb::Handle<sb::Sprite2D> joystick_arrow;
    sb::Handle<sb::Node> subviewport_container;
    sb::Handle<sb::Node> level_loader;
    // The stick pictures: the first for the left stick, the second for the right one.
    std::array<std::string, 2> sprites{"assets/ui/touch/stick_left.png",
                                       "assets/ui/touch/stick_right.png"};

    // --- what the level loader calls
    // ---------------------------------------------------------------
    void enable() override;
    void disable() override;
    void reset() override;
    bool is_touch_controller() const override { return true; }
    // A touch is followed; a disabled stick follows none, so a reset waiting for the thumbs to
    // lift never waits on one.
    bool is_touching() const override { return enabled_ && touch_index_ >= 0; }

    // Takes one touch event (the action map's events arrive here).
    void handle_touch(const sb::InputEvent& event);
    // Puts the stick back to its resting place and sizes it for the screen.
    void resize();

    // --- read by tests
    // -----------------------------------------------------------------------------
    bool is_enabled() const { return enabled_; }
    Gesture last_gesture() const { return last_gesture_; }
    int touch_index() const { return touch_index_; }
    Vec2 gesture_origin() const { return gesture_origin_; }
    float distance_factor() const { return factor_; }
    // Where the stick rests on the screen, in pixels.
    Vec2 resting_place() const;

    // The sector rules: what a stroke of length `d` (reference pixels) at angle `a` (radians, y
    // down) gives, with the stick's held actions, its last gesture and the level it is in.
    struct StrokeContext {
        bool left_side = true;
        bool left_held = false;
        bool right_held = false;
        Gesture last = Gesture::None;
        int level = -1;
        // The left heir stands just left of its spawn point.
        bool in_curled_tee_window = false;
    };
    static Gesture classify(float d, float a, bool release, const StrokeContext& context);

  protected:
    void enter_tree() override;
    void exit_tree() override;
    void process(double delta) override;

  private:
    bool on_my_half(Vec2 point) const;
    void evaluate_stroke(Vec2 point, bool release);
    void manage_gesture(Gesture gesture, Vec2 point);
    void set_action(const std::string& action, bool state);
    void tap(const std::string& action);
    bool held(const std::string& action) const;
    void show_arrow(Gesture direction);
    void hide_chara_arrow();
    PlayerChara* chara();
    StrokeContext context();

    bool enabled_ = false;
    int touch_index_ = -1;
    Vec2 gesture_origin_;
    Vec2 previous_point_;
    Vec2 still_point_;
    int still_frames_ = 0;
    int frame_drag_count_ = 0;
    float distance_ = 0.0f;
    float previous_distance_ = 0.0f;
    float previous_angle_ = 0.0f;
    Gesture last_gesture_ = Gesture::None;
    double last_gesture_time_ = 0.0;
    // A pending hide after a straight jump, a pending turn after a diagonal one.
    bool queue_hide_jump_ = false;
    bool queue_change_arrow_ = false;
    double arrow_countdown_ = 0.0;
    float factor_ = 1.0f;
    sb::Handle<PlayerChara> chara_;
    TouchLinks links_;
};

const char* gesture_name(TouchController::Gesture gesture);

}  // namespace sb::game
