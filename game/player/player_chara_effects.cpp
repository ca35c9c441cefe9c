// The character's visible side: set-up by side, body and staff animations, the staff swinging
// toward the other character, dust and sounds.
#include <cmath>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "game/player/audio_stream_player_jump.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/player_chara_raycast.hpp"
#include "game/state/actions.hpp"

namespace sb::game {

namespace {

// The body and the staff each record one of these states. The records are separate because, near
// the other character, the staff can show the ascend pose while the body walks or idles.
constexpr int STATE_IDLE = 0;
constexpr int STATE_WALK_RIGHT = 1;
constexpr int STATE_WALK_LEFT = 2;
constexpr int STATE_ASCEND = 3;
constexpr int STATE_DESCEND = 4;

constexpr float LEFT_LAND_PITCH = 1.1f;
constexpr float RIGHT_LAND_PITCH = 0.9f;
// Jump pitch ranges: the left character sounds a little brighter.
constexpr float LEFT_JUMP_PITCH_MIN = 0.8f, LEFT_JUMP_PITCH_MAX = 0.9f;
constexpr float RIGHT_JUMP_PITCH_MIN = 0.65f, RIGHT_JUMP_PITCH_MAX = 0.75f;
// Dust kicked up behind the feet while running.
constexpr float RUN_DUST_X = 5.0f;
constexpr Vec2 TAKE_OFF_DUST{5.0f, -2.0f};
constexpr Vec2 LANDING_DUST{6.0f, -2.0f};
// Looks the same as 0, but tweens work on the plain number. staff_step() lowers the right
// character's angles by 360, so a rest of 0 would make the staff spin a full extra turn on its
// way.
constexpr float RIGHT_STAFF_REST = -360.0f;

// The staff's names carry no side suffix, unlike the body's, and a state outside the list falls
// back to idle.
const char* staff_animation_name(int state) {
    switch (state) {
        case STATE_WALK_RIGHT:
        case STATE_WALK_LEFT:
            return "walking";
        case STATE_ASCEND:
            return "ascend";
        case STATE_DESCEND:
            return "descend";
        default:
            return "idle";
    }
}

// One walking animation serves both ways, played forward or backward; the right character's
// sheet runs the other way round.
double walk_speed(int state, bool left) {
    if (state == STATE_WALK_RIGHT) return left ? 1.0 : -1.0;
    if (state == STATE_WALK_LEFT) return left ? -1.0 : 1.0;
    return 1.0;
}

// A burst that is still running starts over, an idle one is switched on, and a null emitter is
// ignored, so callers can pass their handles unchecked.
void restart_emitter(CPUParticles2D* p) {
    if (!p) return;
    if (p->is_emitting())
        p->restart();
    else
        p->set_emitting(true);
}

// Moves `node` under `new_parent`, keeping its place in the world.
void reparent_keeping_place(Node2D* node, Node* new_parent) {
    if (!node || !new_parent || node->parent() == new_parent || !node->parent()) return;
    // The world place depends on the parent, so it is read before the removal and written back
    // once new_parent owns the node.
    Vec2 place = node->global_position();
    std::unique_ptr<Node> owned = node->parent()->remove_child(node);
    new_parent->add_child(std::move(owned));
    node->set_global_position(place);
}

}  // namespace

// --- set-up
// ---------------------------------------------------------------------------------------

void PlayerChara::set_chara(int side) {
    // Only -1 means left; any other value makes the right character. This has to come first
    // because staff_anchor() and the animation names used below read side_left.
    side_left = side == -1;
    side_set = true;
    AnimatedSprite2D* body = animation.get();
    AnimatedSprite2D* staff = animation_staff.get();
    if (side_left) {
        input_strings = {action::UP_L, action::RIGHT_L, action::LEFT_L};
        // The sheets face left; the left character faces right.
        if (body) body->flip_h = true;
        if (staff) {
            staff->flip_h = true;
            staff->offset.x = -1.0f;
            // The scene puts the staff at x = -1, which suits the right character; the left one
            // needs x = 1, the same offset that staff_anchor() uses.
            staff->position.x = 1.0f;
        }
        if (audio_player_land) audio_player_land->set_pitch_scale(LEFT_LAND_PITCH);
        if (trailer_l) trailer_l->visible = true;
    } else {
        input_strings = {action::UP_R, action::RIGHT_R, action::LEFT_R};
        if (audio_player_land) audio_player_land->set_pitch_scale(RIGHT_LAND_PITCH);
        if (staff) staff->rotation = deg_to_rad(RIGHT_STAFF_REST);
        if (trailer_r) trailer_r->visible = true;
    }
    // Subtracting the character's place leaves the local offset, (1, -5) on the left and (-1, -5)
    // on the right, so the ray starts at the staff's anchor.
    if (raycast_staff) raycast_staff->position = staff_anchor() - global_position();
    play_idle();
}

// --- animation states
// -----------------------------------------------------------------------------

std::string PlayerChara::body_animation_name(int state) const {
    const char* base = "idle";
    switch (state) {
        case STATE_WALK_RIGHT:
        case STATE_WALK_LEFT:
            base = "walking";
            break;
        case STATE_ASCEND:
            base = "ascend";
            break;
        case STATE_DESCEND:
            base = "descend";
            break;
        default:
            break;
    }
    return std::string(base) + (side_left ? "_l" : "_r");
}

void PlayerChara::play_state(int state) {
    animation_playing_ = state;
    animation_staff_playing_ = state;
    // Walking left, the left character plays walking_l at -1.0 with the third argument true, for
    // backward play; the right character plays walking_r at 1.0.
    double speed = walk_speed(state, side_left);
    if (AnimatedSprite2D* body = animation.get())
        body->play(body_animation_name(state), speed, speed < 0.0);
    if (AnimatedSprite2D* staff = animation_staff.get())
        staff->play(staff_animation_name(state), speed, speed < 0.0);
}

void PlayerChara::play_fall() {
    // The guard lets this be called in each falling step without starting the animation over.
    // play_ascend() has no such guard, so each call starts it afresh.
    if (animation_playing_ != STATE_DESCEND) play_state(STATE_DESCEND);
}

void PlayerChara::play_ascend() {
    play_state(STATE_ASCEND);
}

void PlayerChara::play_idle() {
    play_state(STATE_IDLE);
}

void PlayerChara::animation_update() {
    // In the air the ascend or descend animation stays. On the ground play_state() runs just when
    // direction_ asks for a state other than the recorded one.
    if (!is_grounded() || jumping_up_) return;
    if (direction_ > 0.0f && animation_playing_ != STATE_WALK_RIGHT)
        play_state(STATE_WALK_RIGHT);
    else if (direction_ < 0.0f && animation_playing_ != STATE_WALK_LEFT)
        play_state(STATE_WALK_LEFT);
    else if (direction_ == 0.0f && animation_playing_ != STATE_IDLE)
        play_state(STATE_IDLE);
}

// --- the staff
// ----------------------------------------------------------------------------------------

void PlayerChara::finish_staff_tween() {
    if (staff_tween_ && staff_tween_->is_valid()) staff_tween_->complete();
    // An empty staff_tween_ tells staff_step() that it may set the rotation itself.
    staff_tween_.reset();
}

void PlayerChara::swing_staff_to(float degrees) {
    finish_staff_tween();
    // The lambdas hold a copy of the handle and test it, so a tween that outlives the sprite does
    // not touch a dead pointer.
    Handle<AnimatedSprite2D> staff = animation_staff;
    if (!staff || !tree()) return;
    staff_tween_ = create_tween();
    staff_tween_
        ->tween_property<float>([staff] { return staff ? staff->rotation : 0.0f; },
                                [staff](float r) {
                                    if (staff) staff->rotation = r;
                                },
                                deg_to_rad(degrees), STAFF_SWING_TIME)
        .set_trans(Trans::Quad)
        .set_ease(Ease::Out);
}

void PlayerChara::staff_step() {
    if (static_staff) return;
    PlayerChara* o = other();
    AnimatedSprite2D* staff = animation_staff.get();
    if (!o || !staff) return;
    distance_ = staff_anchor().distance_to(other_staff_anchor(*o));
    // Within this distance the staff aims at the other character; farther off it follows the
    // body's animation and swings back to rest.
    if (distance_ < STAFF_SWING_DISTANCE) {
        float deg = staff_angle_to(*o);
        // A target straight to the left comes in as 270 and becomes -90, the short way round from
        // 0. For the right character it then becomes -450, a quarter turn from its rest at -360.
        if (deg > 180.0f) deg -= 360.0f;
        if (deg < -180.0f) deg += 360.0f;
        if (!side_left) deg -= 360.0f;
        degrees_ = deg;
        // staff_rotated_ is set further down, so the pose changes in the call after the swing
        // begins.
        if (staff_rotated_ && animation_staff_playing_ != STATE_ASCEND &&
            animation_staff_playing_ != STATE_DESCEND) {
            animation_staff_playing_ = STATE_ASCEND;
            staff->play("ascend");
        }
        if (!staff_rotated_) {
            // The ray is read only before the first swing, and not when the two are already very
            // close. Any body it hits counts here, while on_area_entered() looks for the TileMap
            // alone. A hit leaves staff_rotated_ false, so the next step looks again.
            if (distance_ > STAFF_NO_RAY_DISTANCE && raycast_staff) {
                raycast_staff->rotation = 0.0f;
                raycast_staff->target_position =
                    raycast_staff->global_transform().affine_inverse().basis_xform(
                        other_staff_anchor(*o) - staff_anchor());
                if (raycast_staff->get_hit_body()) return;  // something stands between the two
            }
            staff_rotated_ = true;
            swing_staff_to(deg);
        }
        // While the swing runs, the tween owns the rotation; once it has ended, the staff follows
        // the other character directly in each step.
        if (staff_rotated_ && (!staff_tween_ || !staff_tween_->is_valid()))
            staff->rotation = deg_to_rad(deg);
        return;
    }
    animation_staff_playing_ = animation_playing_;
    double speed = walk_speed(animation_playing_, side_left);
    staff->play(staff_animation_name(animation_playing_), speed, speed < 0.0);
    // Runs once on parting. Clearing the flag also brings back the ray test for the next approach.
    if (staff_rotated_) {
        staff_rotated_ = false;
        swing_staff_to(side_left ? 0.0f : RIGHT_STAFF_REST);
    }
}

// --- dust and sounds
// -------------------------------------------------------------------------------------

void PlayerChara::running_dust() {
    CPUParticles2D* dust = movement_particles.get();
    if (!dust) return;
    if (direction_ == 0.0f || !grounded) {
        if (dust->is_emitting()) dust->set_emitting(false);
        return;
    }
    dust->position.x = direction_ < 0.0f ? RUN_DUST_X : -RUN_DUST_X;
    if (!dust->is_emitting()) dust->set_emitting(true);
}

void PlayerChara::manage_jump_particles(bool take_off) {
    // The landing at spawn is silent and without dust.
    if (first_landing_particles_) {
        // The first call of either kind uses up the flag, so later landings and take-offs have
        // their effects.
        first_landing_particles_ = false;
        return;
    }
    CPUParticles2D* a = jump_particles[0].get();
    CPUParticles2D* b = jump_particles[1].get();
    if (take_off) {
        // Left behind where the jump began.
        if (a) a->set_global_position(global_position() + Vec2{-TAKE_OFF_DUST.x, TAKE_OFF_DUST.y});
        if (b) b->set_global_position(global_position() + TAKE_OFF_DUST);
        // As children of the character the emitters would rise with it. Under its parent they stay
        // at the places just set, and a second take-off without a landing finds them already
        // there.
        if (Node* p = parent()) {
            reparent_keeping_place(a, p);
            reparent_keeping_place(b, p);
        }
    } else {
        if (audio_player_land) audio_player_land->play();
        // A child that is added again goes to the end of the list and would be drawn in front.
        // Slots 1 and 2 bring the dust back near the start, and the min() keeps the index inside
        // the list.
        size_t slot = 1;
        for (CPUParticles2D* e : {a, b}) {
            if (!e) continue;
            if (e->parent() != this) {
                std::unique_ptr<Node> owned = e->parent() ? e->parent()->remove_child(e) : nullptr;
                if (owned) add_child(std::move(owned));
            }
            move_child(e, std::min(slot++, child_count() - 1));
        }
        // These are local offsets, so they are set only after both emitters are children of the
        // character again.
        if (a) a->position = {-LANDING_DUST.x, LANDING_DUST.y};
        if (b) b->position = LANDING_DUST;
    }
    restart_emitter(a);
    restart_emitter(b);
}

void PlayerChara::play_ceiling_effect() {
    if (audio_player_ceiling) audio_player_ceiling->play();
    for (auto& p : ceiling_particles) restart_emitter(p.get());
}

void PlayerChara::play_jump_sound() {
    AudioStreamPlayerJump* sound = audio_player.get();
    // A sound that hand_out_jump_sound() has already given up must not be started again.
    if (!sound || sound->is_being_destroyed()) return;
    float lo = side_left ? LEFT_JUMP_PITCH_MIN : RIGHT_JUMP_PITCH_MIN;
    float hi = side_left ? LEFT_JUMP_PITCH_MAX : RIGHT_JUMP_PITCH_MAX;
    // The pitch is drawn anew for each jump, from 0.8 to 0.9 on the left and 0.65 to 0.75 on the
    // right. pitch_random_ is a member, so its sequence goes on from jump to jump.
    std::uniform_real_distribution<float> pitch(lo, hi);
    sound->set_pitch_scale(pitch(pitch_random_));
    sound->play();
}

}  // namespace sb::game
