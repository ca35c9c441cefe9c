/*
 * Moves a character in fixed steps and keeps the flags that decide when it may jump. A step ticks
 * the timers, lets the contact handlers end it early, then reads input, updates the ground state,
 * applies gravity, starts a jump if one is due and only then slides the body. The ground and
 * ceiling tests before the slide therefore see the contacts of the previous step. The jump flags
 * and timers are shared by nearly all these methods, so their order matters. The per-frame update
 * deals with disabling after a landing, the fall animation and the staff.
 */
#include "game/player/player_chara.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "game/player/mechanism_calls.hpp"
#include "game/player/player_chara_raycast.hpp"
#include "game/player/player_scene.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

float sign_of(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// Ground rays at rest: at x = -6 and +6 under the feet, 3 px long.
constexpr float GROUND_RAY_X = 6.0f;
constexpr float GROUND_RAY_LENGTH = 3.0f;
// The diagonal probes the un-sticking step re-aims them to once no foot finds ground.
constexpr float PROBE_RAY_X = 5.0f;
constexpr float PROBE_RAY_LENGTH = 6.0f;
constexpr float PROBE_RAY_DEGREES = 70.0f;

}  // namespace

// Constant acceleration over height h in time t needs a start speed of 2h/t and a gravity of
// 2h/t². For 44 px in 0.3 s that is 88 / 0.3 = 293.33 and 88 / 0.09 = 977.78; the speed is
// negative because y grows downward.
PlayerChara::PlayerChara()
    : PlayerCharaBody("PlayerChara"),
      jump_velocity(-(2.0f * JUMP_HEIGHT / JUMP_TIME_TO_PEAK)),
      jump_gravity(2.0f * JUMP_HEIGHT / (JUMP_TIME_TO_PEAK * JUMP_TIME_TO_PEAK)),
      fall_gravity(2.0f * JUMP_HEIGHT / (JUMP_TIME_TO_DESCENT * JUMP_TIME_TO_DESCENT)) {
    add_to_group("player_chara");
}

PlayerChara::~PlayerChara() = default;

void PlayerChara::ready() {
    add_to_group("player_chara");
    load_player_art(*this);
    if (Area2D* a = area.get())
        a->area_entered.connect(this, [this](Node* n) { on_area_entered(n); });
    if (Area2D* a = area.get())
        a->area_exited.connect(this, [this](Node*) { obtacle_preventing_win_ = false; });
    // Both entries start at the spawn position, so a character held in place before its first full
    // step is not sent to the origin.
    previous_positions_ = {global_position(), global_position()};
    if (Global::get().mobile) jump_buffer_timer.wait_time = MOBILE_JUMP_BUFFER;
    // The spawn point's deferred set_chara was queued before this, so the side is known here.
    Handle<PlayerChara> self(this);
    call_deferred([self] {
        if (!self) return;
        self->other_chara = Global::get().player_charas[self->side_left ? 1 : 0];
    });
}

PlayerChara* PlayerChara::other() const {
    return other_chara.get();
}

void PlayerChara::emit_first_input() {
    if (first_input_emited_) return;
    first_input_emited_ = true;
    first_input.emit();
    Global::get().emit_first_input();
}

// True only when both ground rays hit a body; a ray that is not set counts as a miss.
bool PlayerChara::is_stepping_on_something_else() {
    for (auto& r : raycasts_ground)
        if (!r || !r->get_hit_body()) return false;
    return true;
}

// The gravity's number is used as a speed: 1408 is above MAX_FALL_VELOCITY, so the next
// apply_gravity in the air cuts it to 400.
void PlayerChara::fall() {
    velocity.y = fall_gravity;
}

// In the steps just after a jump the request is refused, otherwise the forced fall would overwrite
// the jump's upward speed.
void PlayerChara::set_force_apply_gravity(bool value) {
    force_apply_gravity_ = just_jumped_ > 0 ? false : value;
}

void PlayerChara::on_leave_vertical_moving_platform() {
    // A support that was queued but never counted as ridden changes nothing here.
    if (ground_is_vertical_moving_platform_ <= 0) return;
    --ground_is_vertical_moving_platform_;
    // A jump just made from the support keeps its full strength; otherwise the support's motion
    // must not fling the character.
    if (just_jumped_ > 0)
        velocity.y = jump_velocity;
    else if (!jumping_)
        velocity.y = 0.0f;
}

// --- per-frame update ------------------------------------------------------------------------

void PlayerChara::process(double /*delta*/) {
    if (chara_disabled) return;
    if (first_frame_) {
        first_frame_ = false;
        return;
    }
    // Counts down to 1, not 0, skipping the rest of the update meanwhile.
    if (queue_call_next_level_ > 1) {
        --queue_call_next_level_;
        return;
    }
    if (dead_ || win) {
        velocity = {};
        return;
    }
    // A request made in the air waits for the landing; then chara_disabled takes over and stops
    // both updates.
    if (disable_movement_on_grounded_ && grounded) {
        disable_movement_on_grounded_ = false;
        chara_disabled = true;
        play_idle();
        return;
    }
    if (!is_on_floor() && ground_is_vertical_moving_platform_ <= 0 && !jumping_up_ &&
        animation_playing_ != 4)
        play_fall();
    staff_step();
}

// --- fixed-rate update -----------------------------------------------------------------------

void PlayerChara::physics_process(double delta) {
    // first_frame_ is cleared by the per-frame update, so no fixed step does anything before the
    // first one of those.
    if (chara_disabled || first_frame_) return;
    coyote_timer.tick(delta);
    jump_buffer_timer.tick(delta);
    jump_cooldown_timer.tick(delta);

    area_countdown_and_recheck();
    if (next_level_handshake()) return;
    if (time_out_sequence()) return;
    if (dead_ || win) {
        // Holds a dead or won character where it was at the start of its last live step, undoing
        // whatever that step's slide moved.
        set_global_position(previous_positions_[1]);
        sync_transform();
        velocity = {};
        return;
    }
    // Entry 1 is the position before this step's slide, entry 0 the one a step earlier. The wedge
    // test below compares with entry 1 to see that the slide moved nothing.
    previous_positions_[0] = previous_positions_[1];
    previous_positions_[1] = global_position();

    if (disable_movement_on_grounded_ && grounded) return;  // the per-frame update disables it
    read_input();

    running_dust();
    // Counted down before any jump of this step, so a new jump keeps its full JUST_JUMPED_STEPS.
    if (just_jumped_ > 0) --just_jumped_;
    ground_state_machine();
    apply_gravity(delta);
    // Replaces the speed gravity has just worked out. A jump later in the same step still wins,
    // because it sets velocity.y again, and jump() also clears the flag.
    if (force_apply_gravity_) {
        jumping_ = false;
        jumping_up_ = false;
        velocity.y = MAX_FALL_VELOCITY;
    }
    velocity.x = direction_ * MOVE_SPEED;
    check_ceiling();
    // A queued big jump needs neither can_jump nor a press, and goes before a buffered normal
    // jump.
    if (queue_big_jump)
        big_jump();
    else if (can_jump && jump_buffer_timer.is_running())
        jump();

    saved_velocity_ = velocity;
    move_and_slide();

    if (!is_on_floor() && !jumping_up_ && global_position() == previous_positions_[1] &&
        animation_playing_ == 4) {
        // Wedged with ground under both feet (two steep faces, say): the physics calls neither
        // face a floor, so without this the character could never jump out.
        if (unstick()) {
            can_jump = true;
            coyote_timer.start();
        }
    }
    animation_update();
    contact_bookkeeping();
    corner_correction(std::fabs(velocity.y), false);
}

void PlayerChara::read_input() {
    SceneTree* t = tree();
    if (!t) return;
    InputMap& input = InputMap::of(*t);
    const std::string& jump_action = input_strings[0];
    const std::string& right_action = input_strings[1];
    const std::string& left_action = input_strings[2];
    // Must come before the direction is worked out: that needs first_input_emited_, and the first
    // press would otherwise move the character a step late.
    if (!first_input_emited_ &&
        (input.is_action_just_pressed(right_action) || input.is_action_just_pressed(left_action)))
        emit_first_input();

    float axis = input.get_action_strength(right_action) - input.get_action_strength(left_action);
    direction_ = 0.0f;
    // A weak push uphill on a slope reads as downhill; a full push never does.
    if (axis != 0.0f && first_input_emited_) direction_ = axis + get_floor_normal().x;
    // Only the sign is kept, so a push of 0.3 on flat ground runs at full MOVE_SPEED. On a floor
    // normal with x = -0.5 the same push sums to -0.2 and gives -1.
    direction_ = sign_of(direction_);

    // Riding a vertical support is counted only once the character stands on it.
    if ((is_on_floor() || ground_is_vertical_moving_platform_ > 0) &&
        queue_ground_is_moving_platform_on_grounded_ > 0) {
        // One queued support is moved over per step, so two of them take two steps.
        --queue_ground_is_moving_platform_on_grounded_;
        ++ground_is_vertical_moving_platform_;
    }

    if (input.is_action_just_pressed(jump_action)) {
        jump_buffer_timer.stop();
        jump_buffer_timer.start();
        if (!first_input_emited_) emit_first_input();
    }
}

void PlayerChara::ground_state_machine() {
    // The step after a jump from the ground can come through here too and open coyote time again;
    // jump() refuses while its cooldown runs.
    if (grounded && !is_on_floor()) {
        grounded = false;
        can_jump = false;
        coyote_timer.stop();
        // Walking off an edge leaves the old floor in place and earns coyote time; a floor that
        // vanished underfoot earns none.
        if (!floor_has_disappeared()) {
            coyote_timer.start();
            can_jump = true;
        }
    } else if (!grounded && is_on_floor()) {
        grounded = true;
        can_jump = true;
        jumping_ = false;
        jumping_up_ = false;
        // A landing half on spikes does not count: the character stays ungrounded, is pushed aside
        // by unstick() and is tested again in the next step.
        if (landed_on_spike_edge()) {
            grounded = false;
            can_jump = false;
            coyote_timer.stop();
            unstick();
        } else {
            manage_jump_particles(false);
        }
    } else if (!grounded && coyote_timer.is_running()) {
        can_jump = true;
    } else {
        // Standing keeps the right to jump; only the air without coyote time takes it away.
        can_jump = grounded;
    }
}

void PlayerChara::apply_gravity(double delta) {
    if (is_on_floor() && jump_cooldown_timer.is_stopped()) return;
    float g = velocity.y < 0.0f ? jump_gravity : fall_gravity;
    velocity.y = std::min(velocity.y + g * static_cast<float>(delta), MAX_FALL_VELOCITY);
    // The top of the jump: only jumping_up_ ends here, while jumping_ normally lasts until the
    // landing.
    if (jumping_ && velocity.y >= 0.0f) {
        jumping_up_ = false;
        play_fall();
    }
}

// Ending coyote time along with can_jump keeps the next step from granting a jump in mid-air after
// a bump. Stopping the cooldown lets a buffered press jump as soon as the character lands.
void PlayerChara::check_ceiling() {
    if (!is_on_ceiling() || is_on_floor()) return;
    can_jump = false;
    jump_cooldown_timer.stop();
    coyote_timer.stop();
    // With a jump begun at y = 200, a bump at y = 170 gives 210 > 200 and shows the effect; one at
    // y = 150 does not.
    if (global_position().y + CEILING_EFFECT_RANGE > jumped_position_.y) play_ceiling_effect();
}

// A refused jump leaves the buffer running, so the press can still count once the cooldown ends.
// The upward speed is set inside corner_correction, after `jumped` is emitted, so listeners still
// see the old velocity.
void PlayerChara::jump() {
    if (jump_cooldown_timer.is_running() || chara_disabled || disable_movement_on_grounded_) return;
    manage_jump_particles(true);
    jumped_position_ = global_position();
    force_apply_gravity_ = false;
    jumping_ = true;
    jumping_up_ = true;
    jumped.emit();
    can_jump = false;
    just_jumped_ = JUST_JUMPED_STEPS;
    corner_correction(std::fabs(jump_velocity), true);
    jump_cooldown_timer.stop();
    jump_cooldown_timer.start();
    coyote_timer.stop();
    jump_buffer_timer.stop();
    play_jump_sound();
    play_ascend();
}

// Starts at 293.33 * 1.5 = 440 px/s, which rises about 99 px, 2.25 times a normal jump. It does
// not check the cooldown, emit `jumped` or set just_jumped_.
void PlayerChara::big_jump() {
    queue_big_jump = false;
    jumping_ = true;
    jumping_up_ = true;
    can_jump = false;
    jumped_position_ = global_position();
    corner_correction(std::fabs(jump_velocity * BIG_JUMP_FACTOR), true);
    jump_cooldown_timer.stop();
    jump_cooldown_timer.start();
    coyote_timer.stop();
    jump_buffer_timer.stop();
    play_ascend();
}

// Shifts a rising character sideways past a ceiling edge that only one outer ray meets. At 293
// px/s it looks 293 / 40 = 7.3 px above the head; a run at 130 px/s is over the side limit and
// gets no shift. At a jump start it also sets the upward speed, shifted or not.
void PlayerChara::corner_correction(float speed, bool jump_start) {
    if (!jump_start && !jumping_up_) return;
    auto hit = [this](size_t i) -> std::optional<Vec2> {
        return raycasts[i] ? raycasts[i]->get_hit_position() : std::nullopt;
    };
    std::array<std::optional<Vec2>, 4> h{hit(0), hit(1), hit(2), hit(3)};
    const float side_speed = std::fabs(velocity.x);
    bool skip = (h[1] && h[2]) || (!h[0] && !h[3]) || (h[0] && h[3]) ||
                side_speed > CORNER_MAX_SIDE_SPEED || side_speed >= std::fabs(velocity.y);
    if (!skip) {
        // The nudge stops once the outer ray is clear, and never goes further than the spacing of
        // the outer rays: an odd ceiling cannot drag the character along.
        float bound = 12.0f;
        if (raycasts[0] && raycasts[3])
            bound = std::fabs(raycasts[3]->position.x - raycasts[0]->position.x);
        const float head = global_position().y - HEAD_TOP;
        auto nudge = [&](size_t ray, float dx) {
            float d = head - h[ray]->y;
            if (!(d < speed / CORNER_LOOKAHEAD_DIVISOR)) return;
            for (float moved = 0.0f; moved < bound && raycasts[ray]->get_hit_position();
                 moved += 1.0f) {
                set_global_position(global_position() + Vec2{dx, 0.0f});
                // The ray in the loop condition must see the new position, so the transform is
                // synced after every pixel.
                sync_transform();
            }
        };
        // Past the skip test exactly one outer ray has hit, so !h[0] means h[3] holds a value and
        // can be read. The shift goes away from the hit, and never against the current motion.
        if (!h[0] && velocity.x <= 0.0f)
            nudge(3, -1.0f);
        else if (h[0] && velocity.x >= 0.0f)
            nudge(0, 1.0f);
    }
    if (jump_start) velocity.y = -speed;
}

// Tries up to UNSTICK_PASSES times to get ground under both feet. Ground under one foot shifts the
// character 2 px toward the other side; ground under both ends the loop. The rays are moved and
// turned on the way, so every path past the null check must reach the reset at the end.
bool PlayerChara::unstick() {
    auto& g0 = raycasts_ground[0];
    auto& g1 = raycasts_ground[1];
    if (!g0 || !g1) return false;
    auto move_by = [this](Vec2 d) {
        set_global_position(global_position() + d);
        sync_transform();
    };
    auto block_of = [](Node* body) -> DirectionalBlockCalls* {
        if (!body || !body->parent() || !body->parent()->is_in_group("directional_block"))
            return nullptr;
        return dynamic_cast<DirectionalBlockCalls*>(body->parent());
    };
    bool found_ground = false;
    bool stuck = true;
    for (int pass = 0; pass < UNSTICK_PASSES && stuck; ++pass) {
        // Each foot is tested 1 px further out than its ray rests, then the ray is put back.
        g0->position.x -= 1.0f;
        g1->position.x += 1.0f;
        bool hit0 = g0->get_hit_body() != nullptr;
        bool hit1 = g1->get_hit_body() != nullptr;
        g0->position.x += 1.0f;
        g1->position.x -= 1.0f;
        if (hit0 && !hit1) {
            move_by({2.0f, 0.0f});
            found_ground = true;
        } else if (hit1 && !hit0) {
            move_by({-2.0f, 0.0f});
            found_ground = true;
        } else if (hit0 && hit1) {
            stuck = false;
            found_ground = true;
            g0->position.x -= 1.0f;
            Node* under0 = g0->get_hit_body();
            g0->position.x += 1.0f;
            // Only one block is asked to step back: the left foot's, or the right foot's when the
            // left stands on none.
            if (auto* block = block_of(under0)) {
                block->move_back(true);
            } else {
                g1->position.x -= 1.0f;
                Node* under1 = g1->get_hit_body();
                g1->position.x += 1.0f;
                if (auto* b = block_of(under1)) b->move_back(false);
            }
            auto& s0 = raycasts_spikes_ground[0];
            auto& s1 = raycasts_spikes_ground[1];
            if (s0 && s0->get_hit_body())
                move_by({1.0f, 0.0f});
            else if (s1 && s1->get_hit_body())
                move_by({-1.0f, 0.0f});
        } else {
            // The turned rays stay in place for the following passes, which test the feet with
            // them.
            const float probe = deg_to_rad(PROBE_RAY_DEGREES);
            g0->position.x = -PROBE_RAY_X;
            g0->rotation = probe;
            g0->target_position = {0.0f, PROBE_RAY_LENGTH};
            g1->position.x = PROBE_RAY_X;
            g1->rotation = -probe;
            g1->target_position = {0.0f, PROBE_RAY_LENGTH};
            for (size_t i = 0; i < raycasts_side.size(); ++i) {
                if (!raycasts_side[i]) continue;
                if (auto* block = block_of(raycasts_side[i]->get_hit_body()))
                    block->move_back(i < 2);
            }
        }
    }
    g0->position.x = -GROUND_RAY_X;
    g1->position.x = GROUND_RAY_X;
    g0->rotation = 0.0f;
    g1->rotation = 0.0f;
    g0->target_position = {0.0f, GROUND_RAY_LENGTH};
    g1->target_position = {0.0f, GROUND_RAY_LENGTH};
    // One nudge is enough for this 1 px lift, but the result is true only when both feet found
    // ground.
    if (found_ground) move_by({0.0f, -1.0f});
    return !stuck;
}

// Exactly one spike ray must hit: with both on spikes, or neither, it is not an edge.
bool PlayerChara::landed_on_spike_edge() {
    auto& s0 = raycasts_spikes_ground[0];
    auto& s1 = raycasts_spikes_ground[1];
    if (!s0 || !s1) return false;
    bool h0 = s0->get_hit_body() != nullptr;
    bool h1 = s1->get_hit_body() != nullptr;
    return h0 != h1;
}

// One remaining body in either contact list is enough to hold the character. A freed or queued
// body does not count, nor does an inactive disappearing platform; with both lists empty the floor
// counts as gone.
bool PlayerChara::floor_has_disappeared() const {
    auto holds = [](const Handle<Node>& h) {
        Node* body = h.get();
        if (!body || body->is_queued_for_deletion()) return false;
        Node* parent = body->parent();
        if (!parent || !parent->is_in_group("disappearing_platform")) return true;
        auto* platform = dynamic_cast<DisappearingPlatformCalls*>(parent);
        return platform && platform->is_active();
    };
    for (const auto& h : floor_previous_frame22_)
        if (holds(h)) return false;
    for (const auto& h : floor_this_frame_)
        if (holds(h)) return false;
    return true;
}

}  // namespace sb::game
