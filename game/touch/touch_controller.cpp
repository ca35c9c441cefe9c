/*
 * Turns the touch events of one thumb into presses and releases of three game actions.
 * handle_touch keeps the events of its own half and hands the positions to evaluate_stroke, which
 * measures length and angle from gesture_origin_. classify sorts these into a gesture, weighing
 * the held actions and the last gesture, and manage_gesture presses the actions, turns the arrow
 * and queues the move of the origin. process lets the last gesture, the arrow change and a resting
 * stroke run out with time. Touches count only after enable; reset releases the actions, while
 * disable leaves them as they are.
 */
#include "game/touch/touch_controller.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/player/player_chara.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/state/global.hpp"
#include "game/state/loader_calls.hpp"
#include "game/touch/touch_screen.hpp"

namespace sb::game {

namespace {

constexpr float STICK_PI = std::numbers::pi_v<float>;
// Half the width of a sector.
constexpr float ANGLE_HALF_AREA = STICK_PI / 8.0f;
constexpr double STICK_START_DELAY = 0.5;  // s after start: the screen has its final size

using G = TouchController::Gesture;

// Gives an empty texture without a tree, without a registry, or when the registry has no base
// directory. resize then counts one unit per picture pixel, so the stick works without its
// picture.
sb::Texture stick_texture(const sb::Node& node, const std::string& path) {
    sb::SceneTree* tree = node.tree();
    if (!tree) return {};
    sb::TextureRegistry* textures = tree->find_service<sb::TextureRegistry>();
    if (!textures || textures->base_dir().empty()) return {};
    return textures->load(path);
}

}  // namespace

const char* gesture_name(TouchController::Gesture gesture) {
    // There is no default, so a compiler that checks enum switches can point out a gesture added
    // without a name. None gives the empty string.
    switch (gesture) {
        case G::Left:
            return "left";
        case G::Right:
            return "right";
        case G::Up:
            return "up";
        case G::UpLeft:
            return "up_left";
        case G::UpRight:
            return "up_right";
        case G::UndoJump:
            return "undo_jump";
        case G::None:
            break;
    }
    return "";
}

TouchController::TouchController(bool left, std::string name)
    : Node2D(std::move(name)), left_side(left) {
    // The header's defaults are the left stick's actions, so just the right stick swaps them.
    if (!left) {
        action_left = action::LEFT_R;
        action_right = action::RIGHT_R;
        action_up = action::UP_R;
    }
    auto* stick = add<sb::Sprite2D>("joystick");
    stick->visible = false;
    joystick = stick;
    // As a child of the stick the arrow moves with it, but it also takes on the stick's scale,
    // which show_arrow has to divide out again.
    auto* arrow = stick->add<sb::Sprite2D>("joystick_arrow");
    arrow->visible = false;
    joystick_arrow = arrow;
}

TouchController::~TouchController() = default;

// --- start ---------------------------------------------------------------------------------------

void TouchController::enter_tree() {
    // With the mobile flag off the stick removes itself before it has connected to any event.
    if (!Global::get().mobile) {
        queue_free();
        return;
    }
    // The pictures must be set before listen: it runs the resize callback at once, and resize
    // works out the scale from the picture's width.
    if (sb::Sprite2D* stick = joystick.get())
        stick->texture = stick_texture(*this, sprites[left_side ? 0 : 1]);
    if (sb::Sprite2D* arrow = joystick_arrow.get())
        arrow->texture = stick_texture(*this, "assets/ui/touch/stick_arrow.png");
    // The window (and the display it is on) may settle during the first frames.
    links_.listen(
        *this, subviewport_container, [this](const sb::InputEvent& e) { handle_touch(e); },
        [this] {
            factor_ = screen_size_factor(touch_screen_dpi(tree()));
            resize();
        },
        STICK_START_DELAY);
}

void TouchController::exit_tree() {
    links_.drop(*this, subviewport_container);
}

Vec2 TouchController::resting_place() const {
    // Measured inside the game view, not the window. A view of 1000 by 700 at (100, 0) rests the
    // left stick at (200, 600) and the right one at (1000, 600).
    const Rect2 v = touch_view_rect(tree());
    const float w = v.size.x, h = v.size.y;
    return v.position +
           (left_side ? Vec2{w / 10.0f, h - h / 7.0f} : Vec2{w - w / 10.0f, h - h / 7.0f});
}

void TouchController::resize() {
    factor_ = screen_size_factor(touch_screen_dpi(tree()));
    sb::Sprite2D* stick = joystick.get();
    if (!stick) return;
    const float h = static_cast<float>(touch_screen_size(tree()).y);
    // The pictures are drawn small: one picture pixel is several of the stick's units.
    const float units_per_pixel =
        stick->texture.valid() && stick->texture.size.x > 0
            ? 2.0f * ARROW_DISTANCE / static_cast<float>(stick->texture.size.x)
            : 1.0f;
    // With a window 1440 pixels high and a picture 30 pixels wide, one picture pixel is 2 * 225 /
    // 30 = 15 units and the scale is 0.5 * 15 = 7.5, so the picture covers 225 screen pixels.
    const float scale = h / STICK_REFERENCE_HEIGHT * units_per_pixel;
    stick->scale = {scale, scale};
    // While a thumb is followed the stick stays under it; reset brings it home when the touch
    // ends.
    if (touch_index_ < 0) stick->position = resting_place();
}

// --- the loader's calls ------------------------------------------------------------------------

void TouchController::enable() {
    enabled_ = true;
    if (sb::Sprite2D* stick = joystick.get()) stick->visible = true;
}

void TouchController::disable() {
    enabled_ = false;
    // The thumb on the glass is forgotten, not its actions: a level reset queued now must not
    // wait for a lift this stick will never see.
    touch_index_ = -1;
    if (sb::Sprite2D* stick = joystick.get()) stick->visible = false;
}

void TouchController::reset() {
    touch_index_ = -1;
    // Released whether or not they are pressed, so nothing stays held after the touch. The last
    // gesture goes too, so the next touch is sorted without any memory of this one.
    set_action(action_left, false);
    set_action(action_right, false);
    set_action(action_up, false);
    last_gesture_ = G::None;
    last_gesture_time_ = 0.0;
    frame_drag_count_ = 0;
    distance_ = previous_distance_ = previous_angle_ = 0.0f;
    queue_hide_jump_ = queue_change_arrow_ = false;
    arrow_countdown_ = 0.0;
    if (sb::Sprite2D* stick = joystick.get()) stick->position = resting_place();
    if (sb::Sprite2D* arrow = joystick_arrow.get()) arrow->visible = false;
    hide_chara_arrow();
}

// --- touch events --------------------------------------------------------------------------------

bool TouchController::on_my_half(Vec2 point) const {
    // The split is at the middle of the whole window, not of the game view that resting_place
    // uses.
    const float middle = static_cast<float>(touch_screen_size(tree()).x) / 2.0f;
    // A touch exactly on the middle line belongs to both halves.
    return left_side ? point.x <= middle : point.x >= middle;
}

void TouchController::handle_touch(const sb::InputEvent& e) {
    if (!enabled_ || !e.is_touch()) return;
    const bool mine = on_my_half(e.position);
    if (e.type == sb::InputEventType::ScreenTouch) {
        if (!mine) {
            // The followed thumb can slide over to the other half and lift there. That must still
            // end the touch, or its sideways action would stay held; the last stroke is dropped
            // unsorted.
            if (e.index == touch_index_) reset();
            return;
        }
        if (e.pressed) {
            // A newer thumb on this half takes over.
            touch_index_ = e.index;
            gesture_origin_ = previous_point_ = e.position;
            // The previous length goes back to zero with the new origin, or the first short drag
            // would look like a thumb turning back.
            distance_ = previous_distance_ = previous_angle_ = 0.0f;
            if (sb::Sprite2D* stick = joystick.get()) stick->position = e.position;
        } else if (e.index == touch_index_) {
            // The last stroke is sorted before reset, so a quick flick still counts. A sideways
            // gesture found here is pressed and then released at once by reset.
            evaluate_stroke(e.position, true);
            reset();
        }
        return;
    }
    // A drag: those on the other half are not this stick's, even of its own thumb.
    if (!mine) return;
    ++frame_drag_count_;
    if (e.index == touch_index_) {
        if (sb::Sprite2D* stick = joystick.get()) stick->position = e.position;
        evaluate_stroke(e.position, false);
    }
    previous_point_ = e.position;
}

void TouchController::evaluate_stroke(Vec2 point, bool release) {
    // The first drag of a touch is never used: it often only settles the thumb.
    if (frame_drag_count_ < 2) return;
    const Vec2 delta = point - gesture_origin_;
    // Scaled to reference pixels, so the thresholds in classify fit other densities. With a factor
    // of 1.5, a thumb that moved 24 right and 32 up went 40 screen pixels, which count as 60.
    const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y) * factor_;
    // With y growing downwards, right is 0, up is -pi/2 and down is pi/2; left lies on the seam
    // where the angle jumps between pi and -pi.
    const float a = std::atan2(delta.y, delta.x);
    distance_ = d;
    // With 80 measured before and 70 now, the thumb is on its way back: the 70 is sorted, then
    // lengths count from this point.
    if (d < previous_distance_) {
        // The thumb turned back: what it drew so far counts, and a new stroke starts here.
        manage_gesture(classify(d, a, release, context()), point);
        gesture_origin_ = point;
        distance_ = previous_distance_ = 0.0f;
        previous_angle_ = a;
        return;
    }
    manage_gesture(classify(d, a, release, context()), point);
    previous_angle_ = a;
    // Kept so that the stroke can go on growing after None. After a recognised gesture the call
    // queued by manage_gesture clears it again.
    previous_distance_ = d;
}

TouchController::StrokeContext TouchController::context() {
    StrokeContext c;
    c.left_side = left_side;
    c.left_held = held(action_left);
    c.right_held = held(action_right);
    c.last = last_gesture_;
    // Without a loader the level stays at -1, and no rule for a particular level applies.
    if (auto* loader = dynamic_cast<LevelLoaderCalls*>(level_loader.get()))
        c.level = loader->loaded_level();
    // The window is open at both ends: an x of -49 is inside, -50 and 0 are not.
    if (c.left_side && c.level == CURLED_TEE_LEVEL)
        if (PlayerChara* p = chara())
            c.in_curled_tee_window = p->position.x > -CURLED_TEE_WINDOW && p->position.x < 0.0f;
    return c;
}

TouchController::Gesture TouchController::classify(float d, float a, bool release,
                                                   const StrokeContext& c) {
    // These two limits come before any sector. A stroke of 45 can become a diagonal jump while the
    // thumb is down, but not on release, where it must be longer than 50.
    if (d <= ABSOLUTE_MINIMUM_GESTURE_DISTANCE) return G::None;
    if (release && d <= NORMAL_GESTURE_DISTANCE) return G::None;
    const float pi = STICK_PI;
    const float h = ANGLE_HALF_AREA;
    // Left straddles the seam of atan2, so it needs both ends: up to -157.5 degrees and from 157.5
    // on. With it out of the way, the other sectors follow in rising angle and each test needs
    // just its upper edge, so their order matters.
    if (a <= -pi + h || a >= pi - h) {  // left
        if (c.last == G::UpRight)
            return a <= pi - pi / 16.0f && d > LONG_GESTURE_DISTANCE ? G::Left : G::None;
        if (c.last == G::Up) return a <= pi - pi / 16.0f ? G::Left : G::None;
        return d > NORMAL_GESTURE_DISTANCE ? G::Left : G::None;
    }
    if (a < -0.5f * pi - h) {  // up-left
        // A diagonal answers from 40, sooner than a straight jump. Right after the opposite
        // diagonal it needs 50, so a short swing back does not jump again.
        if (d < SHORT_GESTURE_DISTANCE) return G::None;
        if (c.last == G::UpRight && d < NORMAL_GESTURE_DISTANCE) return G::None;
        // With left held, the sector gives up 0.15 rad (about 8.6 degrees) next to Left: a stroke
        // at -150 degrees keeps running instead of jumping. With right held, that border moves to
        // -135 degrees, so turning round takes less care.
        if (c.left_held && a <= -7.0f * pi / 8.0f + 0.15f) return G::Left;
        if (c.right_held && a <= -0.75f * pi) return G::Left;
        return G::UpLeft;
    }
    if (a <= -0.5f * pi + h) {  // up
        if (d < NORMAL_GESTURE_DISTANCE) return G::None;
        // A stroke straight up during a run becomes a diagonal jump, since Up would release the
        // held side and stop the run.
        if (c.left_held) return G::UpLeft;
        if (c.right_held) return G::UpRight;
        return G::Up;
    }
    if (a < -h) {  // up-right
        if (d < SHORT_GESTURE_DISTANCE) return G::None;
        if (c.last == G::UpLeft && d < NORMAL_GESTURE_DISTANCE) return G::None;
        // The mirror of the up-left rule: with right held, -30 degrees is still Right; with left
        // held, -45 degrees is too.
        if (c.right_held && a >= -pi / 8.0f - 0.15f) return G::Right;
        if (c.left_held && a >= -0.25f * pi) return G::Right;
        return G::UpRight;
    }
    if (a <= h) {  // right
        // After a jump to the left, Right needs more than 60 and at most 11.25 degrees below the
        // horizontal, so the thumb's way back does not easily turn the heir. After a straight jump
        // the angle limit stays, but a drag of 35 is enough.
        if (c.last == G::UpLeft)
            return a <= pi / 16.0f && d > LONG_GESTURE_DISTANCE ? G::Right : G::None;
        if (c.last == G::Up) return a <= pi / 16.0f ? G::Right : G::None;
        return d > NORMAL_GESTURE_DISTANCE ? G::Right : G::None;
    }
    if (a < 0.5f * pi - h) {  // down-right
        // In this level a last UpLeft does not block the right stick's run; the other limits are
        // the same as below.
        if (!c.left_side && c.level == BAITING_SMASHERS_LEVEL)
            return c.last != G::UndoJump && d > NORMAL_GESTURE_DISTANCE ? G::Right : G::None;
        return c.last != G::UpLeft && c.last != G::UndoJump && d > NORMAL_GESTURE_DISTANCE
                   ? G::Right
                   : G::None;
    }
    // From 67.5 to 112.5 degrees, with no length asked beyond the limits at the top.
    if (a <= 0.5f * pi + h) return G::UndoJump;  // down
    // down-left
    if (c.left_side && c.level == CURLED_TEE_LEVEL && c.in_curled_tee_window)
        return c.last != G::UndoJump && d > NORMAL_GESTURE_DISTANCE ? G::Left : G::None;
    return c.last != G::UpRight && c.last != G::UndoJump && d > NORMAL_GESTURE_DISTANCE ? G::Left
                                                                                        : G::None;
}

void TouchController::manage_gesture(Gesture gesture, Vec2 point) {
    // None leaves the actions, the last gesture and its timer untouched, so a stroke that is still
    // too short costs nothing.
    if (gesture == G::None) return;
    last_gesture_ = gesture;
    last_gesture_time_ = LAST_GESTURE_MEMORY;
    switch (gesture) {
        case G::Left:
            set_action(action_left, true);
            set_action(action_right, false);
            show_arrow(G::Left);
            break;
        case G::Right:
            set_action(action_right, true);
            set_action(action_left, false);
            show_arrow(G::Right);
            break;
        case G::Up:
            tap(action_up);
            set_action(action_left, false);
            set_action(action_right, false);
            show_arrow(G::Up);
            // The two flags exclude each other and share one countdown, so a new jump replaces the
            // arrow change still pending from an earlier one.
            queue_hide_jump_ = true;
            queue_change_arrow_ = false;
            arrow_countdown_ = TIME_TO_HIDE_JUMP_INPUT;
            break;
        case G::UpLeft:
        case G::UpRight: {
            const bool to_left = gesture == G::UpLeft;
            // The side is pressed before the jump is tapped, so the direction is already set when
            // the jump goes through.
            set_action(to_left ? action_left : action_right, true);
            set_action(to_left ? action_right : action_left, false);
            tap(action_up);
            show_arrow(gesture);
            queue_change_arrow_ = true;
            queue_hide_jump_ = false;
            arrow_countdown_ = TIME_TO_HIDE_JUMP_INPUT;
            break;
        }
        // A downward stroke changes no action, but it is remembered and moves the origin, so the
        // next stroke up is measured from the low point.
        case G::UndoJump:
        case G::None:
            break;
    }
    // The next stroke starts where this one was recognised, once this frame's events are in.
    sb::Handle<TouchController> self(this);
    // Until this runs, further drags of the frame are measured from the old origin. The handle
    // covers a stick that is freed first.
    call_deferred([self, point] {
        if (TouchController* c = self.get()) {
            c->gesture_origin_ = point;
            c->distance_ = c->previous_distance_ = c->previous_angle_ = 0.0f;
        }
    });
}

// --- actions -------------------------------------------------------------------------------------

void TouchController::set_action(const std::string& action, bool state) {
    set_touch_action(tree(), action, state);
}

void TouchController::tap(const std::string& action) {
    // Pressed and let go at once: fresh in this frame and its next step, never held.
    set_action(action, true);
    set_action(action, false);
}

bool TouchController::held(const std::string& action) const {
    // Asks the shared action map, not a flag of this stick, so the same action pressed by another
    // control counts as held.
    return tree() && sb::InputMap::of(*tree()).is_action_pressed(action);
}

PlayerChara* TouchController::chara() {
    // Looked up again whenever the cached handle is empty.
    if (!chara_) chara_ = Global::get().player_charas[left_side ? 0 : 1];
    return chara_.get();
}

void TouchController::show_arrow(Gesture direction) {
    sb::Sprite2D* arrow = joystick_arrow.get();
    if (!arrow) return;
    const float pi = STICK_PI;
    // The arrow's own units are the stick's: it sits under the stick's scale.
    sb::Sprite2D* stick = joystick.get();
    // In the example of resize, 0.5 / 7.5 turns the 225 units into 15, which the stick's scale
    // brings to 112.5 screen pixels: half the picture's width.
    const float unit =
        stick && stick->scale.x != 0.0f
            ? (static_cast<float>(touch_screen_size(tree()).y) / STICK_REFERENCE_HEIGHT) /
                  stick->scale.x
            : 1.0f;
    arrow->visible = true;
    switch (direction) {
        case G::Left:
            arrow->rotation = -pi / 2.0f;
            arrow->position = Vec2{-ARROW_DISTANCE, 0.0f} * unit;
            break;
        case G::Right:
            arrow->rotation = pi / 2.0f;
            arrow->position = Vec2{ARROW_DISTANCE, 0.0f} * unit;
            break;
        case G::Up:
            arrow->rotation = 0.0f;
            arrow->position = Vec2{0.0f, -ARROW_DISTANCE} * unit;
            break;
        case G::UpLeft:
            arrow->rotation = -pi / 4.0f;
            arrow->position = Vec2{-ARROW_DIAGONAL, -ARROW_DIAGONAL} * unit;
            break;
        case G::UpRight:
            arrow->rotation = pi / 4.0f;
            arrow->position = Vec2{ARROW_DIAGONAL, -ARROW_DIAGONAL} * unit;
            break;
        default:
            arrow->visible = false;
            break;
    }
}

void TouchController::hide_chara_arrow() {
    if (PlayerChara* p = Global::get().player_charas[left_side ? 0 : 1].get())
        if (sb::Node2D* arrow = p->mobile_input_arrow.get()) arrow->visible = false;
}

// --- per frame -----------------------------------------------------------------------------------

void TouchController::process(double delta) {
    // While the stick is disabled, the countdowns stand still too.
    if (!enabled_) return;
    if (arrow_countdown_ > 0.0) {
        arrow_countdown_ -= delta;
        if (arrow_countdown_ <= 0.0) {
            if (queue_hide_jump_) {
                hide_chara_arrow();
            } else if (queue_change_arrow_) {
                // The diagonal arrow gives way to the side still held; if neither is, it stays as
                // it was.
                if (held(action_left))
                    show_arrow(G::Left);
                else if (held(action_right))
                    show_arrow(G::Right);
            }
            queue_hide_jump_ = queue_change_arrow_ = false;
        }
    }
    if (last_gesture_time_ > 0.0) {
        last_gesture_time_ -= delta;
        if (last_gesture_time_ <= 0.0) last_gesture_ = G::None;
    }
    if (previous_point_ == still_point_) {
        // Tested with ==, so a long rest starts afresh once and not on each later frame. At 60
        // frames per second, 30 unchanged frames are half a second.
        if (++still_frames_ == STILLNESS_FRAMES) {
            // A thumb resting on the glass starts afresh where it rests.
            last_gesture_ = G::None;
            gesture_origin_ = previous_point_;
            distance_ = previous_distance_ = previous_angle_ = 0.0f;
        }
    } else {
        still_point_ = previous_point_;
        still_frames_ = 0;
    }
}

}  // namespace sb::game
