// A character: the left or the right one, steered by its own three actions (jump, right, left).
//
// The motor runs in whole fixed steps of 1/60 s: no acceleration, a jump tuned by its height and
// its rise and fall times, a capped fall, and the forgiveness rules of a precision platformer
// (coyote time, a jump buffer, corner correction around ceiling edges, freeing a character caught
// on an edge). Contacts (meeting the other character, death, time-out, mechanisms) and the visible
// side (animations, staff, dust, sounds) live in player_chara_contacts.cpp and
// player_chara_effects.cpp. The scene with its sprites, rays and areas is built in player_scene.
//
// Input is read at the start of each fixed step rather than in the per-frame update: the frame
// loop runs the fixed steps before the per-frame updates, so this is what lets a press read in a
// frame move the character in that same frame's step.
#pragma once

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/signal.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/cpu_particles2d.hpp"
#include "game/player/motor_timer.hpp"
#include "game/state/actions.hpp"

namespace sb {
class AudioStreamPlayer2D;
class Tween;
class PhysicsBody2D;
}  // namespace sb

namespace sb::game {

class AudioStreamPlayerJump;
class DamageArea;
class PlayerCharaRaycast;

using PlayerCharaBody = sb::CharacterBody2D;

class PlayerChara : public PlayerCharaBody {
  public:
    // --- motor constants ------------------------------------------------------------------------
    static constexpr float MOVE_SPEED = 130.0f;           // px/s, set outright every step
    static constexpr float JUMP_HEIGHT = 44.0f;           // px
    static constexpr float JUMP_TIME_TO_PEAK = 0.3f;      // s
    static constexpr float JUMP_TIME_TO_DESCENT = 0.25f;  // s
    static constexpr float MAX_FALL_VELOCITY = 400.0f;    // px/s downward
    static constexpr float BIG_JUMP_FACTOR = 1.5f;        // trampolines and pistons
    static constexpr double MOBILE_JUMP_BUFFER = 0.1;     // s; touch strokes arrive later than keys
    // From the origin to the top of the head; the collision box spans -9..+7 vertically.
    static constexpr float HEAD_TOP = 9.0f;
    // Corner correction looks ahead |vy| / CORNER_LOOKAHEAD_DIVISOR px and never nudges a
    // character moving sideways faster than CORNER_MAX_SIDE_SPEED.
    static constexpr float CORNER_LOOKAHEAD_DIVISOR = 40.0f;
    static constexpr float CORNER_MAX_SIDE_SPEED = 100.0f;
    // Ceiling bumps this close above the jump start make the bump sound and dust.
    static constexpr float CEILING_EFFECT_RANGE = 40.0f;
    static constexpr int JUST_JUMPED_STEPS = 4;
    static constexpr int UNSTICK_PASSES = 5;

    // Derived when the character is made (see the constructor).
    const float jump_velocity;  // -293.33 px/s
    const float jump_gravity;   // 977.78 px/s² while rising
    const float fall_gravity;   // 1408 px/s² while falling

    // --- contact constants ----------------------------------------------------------------------
    // Won characters are drawn this far apart, anchor to anchor, staffs touching.
    static constexpr float WIN_DISTANCE = 22.0f;
    // The staff swings toward the other character closer than this, and skips the wall test
    // closer than STAFF_NO_RAY_DISTANCE.
    static constexpr float STAFF_SWING_DISTANCE = 40.0f;
    static constexpr float STAFF_NO_RAY_DISTANCE = 25.0f;
    static constexpr double STAFF_SWING_TIME = 0.05;
    static constexpr int DISABLED_AREA_STEPS = 3;
    static constexpr int BOX_PUSH_GAP_STEPS = 3;
    // A contact with a vertical normal part below this is a side contact (pushes boxes).
    static constexpr float BOX_SIDE_NORMAL = 0.51f;

    PlayerChara();
    ~PlayerChara() override;

    // --- references set in the scene
    // --------------------------------------------------------------
    sb::Handle<sb::AnimatedSprite2D> animation;
    sb::Handle<sb::AnimatedSprite2D> animation_staff;
    // The timers' lengths are settings of the scene.
    MotorTimer coyote_timer;
    MotorTimer jump_buffer_timer;
    MotorTimer jump_cooldown_timer;
    sb::Handle<sb::Area2D> area;
    // Up from the head, left to right: 0 outer left, 1 inner left, 2 inner right, 3 outer right.
    std::array<sb::Handle<PlayerCharaRaycast>, 4> raycasts;
    // Down from the feet at x = -6 and +6, 3 px long at rest.
    std::array<sb::Handle<PlayerCharaRaycast>, 2> raycasts_ground;
    // 0 and 1 look left, 2 and 3 right.
    std::array<sb::Handle<PlayerCharaRaycast>, 4> raycasts_side;
    std::array<sb::Handle<PlayerCharaRaycast>, 2> raycasts_spikes_ground;
    sb::Handle<PlayerCharaRaycast> raycast_staff;
    sb::Handle<AudioStreamPlayerJump> audio_player;
    sb::Handle<sb::AudioStreamPlayer2D> audio_player_land;
    sb::Handle<sb::AudioStreamPlayer2D> audio_player_ceiling;
    sb::Handle<DamageArea> damage_area;
    sb::Handle<sb::CPUParticles2D> movement_particles;
    std::array<sb::Handle<sb::CPUParticles2D>, 2> jump_particles;
    std::array<sb::Handle<sb::CPUParticles2D>, 2> ceiling_particles;
    sb::Handle<sb::Node2D> mobile_input_arrow;
    sb::Handle<sb::Node2D> trailer_l;
    sb::Handle<sb::Node2D> trailer_r;

    // --- run-time state
    // ---------------------------------------------------------------------------
    bool side_left = true;
    bool side_set = false;
    sb::Handle<PlayerChara> other_chara;
    // 0 jump, 1 right, 2 left.
    std::array<std::string, 3> input_strings{action::UP_L, action::RIGHT_L, action::LEFT_L};
    bool grounded = false;
    bool can_jump = false;
    bool queue_big_jump = false;
    // The loader ignores the reset action while this is set on either character.
    bool disable_reset = false;
    // A disabled character neither moves nor reacts (previews, the keyboard test).
    bool chara_disabled = false;
    bool win = false;
    bool static_staff = false;

    Signal<> first_input;
    Signal<> jumped;

    // --- set-up
    // ----------------------------------------------------------------------------------- -1 makes
    // this the left character, anything else the right one.
    void set_chara(int side);
    void set_static_staff() { static_staff = true; }

    // --- queries
    // ----------------------------------------------------------------------------------
    bool is_grounded() const { return grounded && !jumping_; }
    bool is_falling() const { return !grounded && !jumping_up_; }
    int get_just_jumped() const { return just_jumped_; }
    bool is_stepping_on_something_else();
    bool is_first_input_emited() const { return first_input_emited_; }
    const std::array<sb::Vec2, 2>& get_previous_positions() const { return previous_positions_; }
    bool is_dead() const { return dead_; }
    bool is_jumping() const { return jumping_; }
    bool is_jumping_up() const { return jumping_up_; }
    float get_direction() const { return direction_; }
    int get_animation_playing() const { return animation_playing_; }
    int get_animation_staff_playing() const { return animation_staff_playing_; }
    bool is_staff_rotated() const { return staff_rotated_; }
    bool is_obstacle_preventing_win() const { return obtacle_preventing_win_; }
    int vertical_platform_count() const { return ground_is_vertical_moving_platform_; }
    sb::Vec2 get_saved_velocity() const { return saved_velocity_; }
    // The staff's pivot, and where this character takes the other one's pivot to be.
    sb::Vec2 staff_anchor() const;
    sb::Vec2 other_staff_anchor(const PlayerChara& other) const;
    // Degrees, from this character's anchor toward the other's, plus 90 (the staff points up).
    float staff_angle_to(const PlayerChara& other) const;

    // --- hooks of the mechanisms
    // ----------------------------------------------------------------------
    void fall();
    void set_force_apply_gravity(bool value);
    void queue_ground_is_moving_platform_on_grounded() {
        ++queue_ground_is_moving_platform_on_grounded_;
    }
    void on_leave_vertical_moving_platform();
    void set_disable_movement_on_grounded(bool state) { disable_movement_on_grounded_ = state; }
    void toggle_disable_area(bool state) { disabled_area_ = state; }
    void set_immortal(bool state);
    void force_die();

    // --- contacts
    // -------------------------------------------------------------------------------------
    void force_win();
    float ensure_charas_visually_touch(float received_distance);
    void force_staff_to_final_position();
    // The level timer ran out; it confirms the failure once both characters have stopped.
    void on_timeout(sb::Node* level_timer);
    void do_failure();
    void set_dead();
    // Handler of the win area (public for the re-check and for tests).
    void on_area_entered(sb::Node* other_area);

    // Emits the first input once (the first press of left, right or jump).
    void emit_first_input();

  protected:
    void ready() override;
    void process(double delta) override;
    void physics_process(double delta) override;

  private:
    // motor
    void read_input();
    void ground_state_machine();
    void apply_gravity(double delta);
    void check_ceiling();
    void jump();
    void big_jump();
    void corner_correction(float speed, bool jump_start);
    // True when it ended with ground under both feet.
    bool unstick();
    bool floor_has_disappeared() const;
    bool landed_on_spike_edge();
    PlayerChara* other() const;

    // contacts
    void area_countdown_and_recheck();
    bool next_level_handshake();
    bool time_out_sequence();
    void contact_bookkeeping();
    void hand_out_jump_sound();
    void stop_jump_sound();

    // effects
    void animation_update();
    void play_fall();
    void play_ascend();
    void play_idle();
    void play_state(int state);
    void staff_step();
    void running_dust();
    void manage_jump_particles(bool take_off);
    void play_ceiling_effect();
    void play_jump_sound();
    void swing_staff_to(float degrees);
    void finish_staff_tween();
    std::string body_animation_name(int state) const;

    bool first_input_emited_ = false;
    bool first_frame_ = true;
    float direction_ = 0.0f;
    bool jumping_ = false;
    bool jumping_up_ = false;
    bool force_apply_gravity_ = false;
    int just_jumped_ = 0;
    sb::Vec2 jumped_position_;
    bool disable_movement_on_grounded_ = false;
    std::array<sb::Vec2, 2> previous_positions_{};
    sb::Vec2 saved_velocity_;

    // contacts
    bool dead_ = false;
    int queue_call_next_level_ = 0;
    int queue_call_next_level_physics_ = 0;
    bool obtacle_preventing_win_ = false;
    sb::Handle<sb::Node> other_area_;
    bool disabled_area_ = false;
    int disabled_area_frame_count_ = 0;
    int fail_on_next_frame_ = 0;
    sb::Handle<sb::Node> level_timer_;
    std::vector<sb::Handle<sb::Node>> floor_previous_frame22_;
    std::vector<sb::Handle<sb::Node>> floor_this_frame_;
    int ground_is_vertical_moving_platform_ = 0;
    int queue_ground_is_moving_platform_on_grounded_ = 0;
    int remaining_frames_without_pushing_box_ = 0;

    // effects
    int animation_playing_ = 0;
    int animation_staff_playing_ = 0;
    bool staff_rotated_ = false;
    float degrees_ = 0.0f;
    float distance_ = 0.0f;
    bool first_landing_particles_ = true;
    std::shared_ptr<sb::Tween> staff_tween_;
    std::minstd_rand pitch_random_{0x5eed};
};

}  // namespace sb::game
