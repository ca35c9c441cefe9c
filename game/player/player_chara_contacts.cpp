// The character's contacts: meeting the other character, death, the time-out, riding, pushing
// boxes and the floors it stood on.
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "game/player/audio_stream_player_jump.hpp"
#include "game/player/damage_area.hpp"
#include "game/player/mechanism_calls.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/player_chara_raycast.hpp"
#include "game/state/global.hpp"
#include "game/state/level_hooks.hpp"
#include "game/state/loader_calls.hpp"

namespace sb::game {

namespace {

// The jump sound leaves the level for this ancestor: spawn point, level controller, level root,
// then the container the level lives in.
constexpr int JUMP_SOUND_ANCESTOR = 4;

}  // namespace

// --- staff geometry ---------------------------------------------------------------------------

Vec2 PlayerChara::staff_anchor() const {
    return global_position() + Vec2{side_left ? 1.0f : -1.0f, -5.0f};
}

// The x offset is mirrored from this character's own side, not read from o, so the point is right
// only while the two have opposite sides. With the left character at (100, 50) and o at (130, 50),
// the anchors are (101, 45) and (129, 45).
Vec2 PlayerChara::other_staff_anchor(const PlayerChara& o) const {
    return o.global_position() + Vec2{side_left ? -1.0f : 1.0f, -5.0f};
}

// Adding 90 makes zero point straight up: a target above gives -90 + 90 = 0, one to the right 0 +
// 90 = 90, one to the left 180 + 90 = 270. staff_step() wraps the values above 180.
float PlayerChara::staff_angle_to(const PlayerChara& o) const {
    return rad_to_deg((other_staff_anchor(o) - staff_anchor()).angle()) + 90.0f;
}

// --- meeting ------------------------------------------------------------------------------------

void PlayerChara::on_area_entered(Node* entering) {
    if (win || dead_ || disabled_area_ || !entering) return;
    auto* o = dynamic_cast<PlayerChara*>(entering->parent());
    if (!o || o == this) return;
    if (!other_chara) other_chara = o;

    // Only the level's walls stand between two staffs; the ray ends at the other staff, so
    // nothing behind the other character counts.
    if (PlayerCharaRaycast* ray = raycast_staff.get()) {
        ray->rotation = 0.0f;
        // target_position is in the ray's own space, so the world offset goes through the inverse
        // basis. The origin plays no part because this is a direction and a length, not a place.
        ray->target_position = ray->global_transform().affine_inverse().basis_xform(
            other_staff_anchor(*o) - staff_anchor());
        Node* hit = ray->get_hit_body();
        if (hit && hit->name() == "TileMap") {
            obtacle_preventing_win_ = true;
            // Entering is a single event, so the area is remembered and
            // area_countdown_and_recheck() repeats this test until the wall is out of the way or
            // the areas part.
            other_area_ = entering;
            return;
        }
    }
    obtacle_preventing_win_ = false;
    win = true;
    // The inner call runs first, moves this character by half the excess and returns the distance
    // measured before that move. With 6 px too much, both move 3 px; had o measured again, it
    // would see 3 and move 1.5. The staff angles come afterwards because they depend on the final
    // places.
    o->ensure_charas_visually_touch(ensure_charas_visually_touch(0.0f));
    force_staff_to_final_position();
    o->force_staff_to_final_position();
    if (damage_area) damage_area->set_immortal(true);
    hand_out_jump_sound();
    // Only the left character arms the level change. The right one passes its win on, so the
    // request comes from the same side whichever of them notices the meeting first.
    if (side_left) {
        disable_reset = true;
        queue_call_next_level_ = 2;
        queue_call_next_level_physics_ = 2;
    } else {
        o->force_win();
    }
}

void PlayerChara::force_win() {
    if (!side_left || win || dead_) return;
    if (damage_area) damage_area->set_immortal(true);
    win = true;
    disable_reset = true;
    queue_call_next_level_ = 2;
    queue_call_next_level_physics_ = 2;
}

// A received_distance of zero or less means that the distance is measured here; a positive one is
// taken as it is. Without another character the value comes back unchanged.
float PlayerChara::ensure_charas_visually_touch(float received_distance) {
    PlayerChara* o = other();
    if (!o) return received_distance;
    Vec2 own = staff_anchor();
    Vec2 theirs = other_staff_anchor(*o);
    float distance = received_distance > 0.0f ? received_distance : own.distance_to(theirs);
    if (distance > WIN_DISTANCE) {
        set_global_position(global_position() +
                            (theirs - own).normalized() * ((distance - WIN_DISTANCE) * 0.5f));
        sync_transform();
    }
    previous_positions_[1] = global_position();
    return distance;
}

void PlayerChara::force_staff_to_final_position() {
    // A swing still running would go on writing over the rotation set below.
    finish_staff_tween();
    PlayerChara* o = other();
    AnimatedSprite2D* staff = animation_staff.get();
    if (!o || !staff) return;
    staff->rotation = deg_to_rad(staff_angle_to(*o));
    staff->play("ascend");
}

void PlayerChara::area_countdown_and_recheck() {
    // While disabled_area_ is set, on_area_entered() returns at once, so a blocked meeting stays
    // remembered and can succeed only after DISABLED_AREA_STEPS calls have cleared the flag.
    if (disabled_area_) {
        if (++disabled_area_frame_count_ >= DISABLED_AREA_STEPS) {
            disabled_area_frame_count_ = 0;
            disabled_area_ = false;
        }
    } else {
        disabled_area_frame_count_ = 0;
    }
    if (obtacle_preventing_win_) {
        Node* remembered = other_area_.get();
        if (!remembered || !area || !area->overlaps_area(remembered)) {
            obtacle_preventing_win_ = false;
        } else {
            on_area_entered(remembered);
        }
    }
}

bool PlayerChara::next_level_handshake() {
    // Starting at 2, the first call stops the character and lowers this counter to 1. Later calls
    // return false until queue_call_next_level_, which is not counted down here, is 1 as well;
    // then both are cleared and the level is requested once.
    if (queue_call_next_level_physics_ > 1) {
        velocity = {};
        --queue_call_next_level_physics_;
        return true;
    }
    if (queue_call_next_level_physics_ == 1 && queue_call_next_level_ == 1) {
        queue_call_next_level_physics_ = 0;
        queue_call_next_level_ = 0;
        if (LevelLoaderCalls* loader = level_loader_of(*this)) loader->next_level(false);
        return true;
    }
    return false;
}

// --- death and time-out
// ---------------------------------------------------------------------------

void PlayerChara::set_dead() {
    // Because dead_ is set here, a later do_failure() returns at its first line, without stopping
    // the sound or confirming the failure.
    disable_reset = true;
    dead_ = true;
}

void PlayerChara::set_immortal(bool state) {
    if (damage_area) damage_area->set_immortal(state);
}

void PlayerChara::force_die() {
    if (damage_area) damage_area->die(nullptr);
}

void PlayerChara::stop_jump_sound() {
    if (audio_player) audio_player->stop();
}

void PlayerChara::on_timeout(sb::Node* level_timer) {
    disable_reset = true;
    level_timer_ = level_timer;
    if (win) return;
    stop_jump_sound();
    fail_on_next_frame_ = 1;
}

bool PlayerChara::time_out_sequence() {
    // The failure takes two calls: at 1 the character goes back to its stored position, at rest,
    // and the result is true; at 2 do_failure() runs and the result is false. A win in between
    // blocks both.
    if (fail_on_next_frame_ == 1 && !win) {
        fail_on_next_frame_ = 2;
        set_global_position(previous_positions_[1]);
        sync_transform();
        velocity = {};
        return true;
    }
    if (fail_on_next_frame_ == 2 && !win) {
        fail_on_next_frame_ = 0;
        do_failure();
    }
    return false;
}

void PlayerChara::do_failure() {
    if (win || dead_) return;
    // Set before the other character is called, so a call that came back to this one would end at
    // the guard above.
    dead_ = true;
    stop_jump_sound();
    if (!side_left) return;
    // The confirmation pauses the tree, which could keep the other character from reaching its
    // own failure in this step: it fails here with this one.
    if (PlayerChara* o = other()) o->do_failure();
    if (auto* t = dynamic_cast<LevelTimerInterface*>(level_timer_.get())) t->confirm_failure();
}

// --- jump sound at a win
// ----------------------------------------------------------------------------

void PlayerChara::hand_out_jump_sound() {
    AudioStreamPlayerJump* sound = audio_player.get();
    if (!sound || sound->is_being_destroyed()) return;
    Node* ancestor = this;
    // With too few ancestors this ends as null; the sound then stays where it is and goes straight
    // to destroy().
    for (int i = 0; i < JUMP_SOUND_ANCESTOR && ancestor; ++i) ancestor = ancestor->parent();
    if (ancestor && sound->parent()) {
        // All three are read before remove_child(), since the removal stops the voice and the
        // world position depends on the parent.
        const bool playing = sound->is_playing();
        const double at = sound->playback_position();
        const Vec2 place = sound->global_position();
        std::unique_ptr<Node> owned = sound->parent()->remove_child(sound);
        ancestor->add_child(std::move(owned));
        sound->set_global_position(place);
        // Leaving the tree stopped the voice; it picks up where it was.
        if (playing) sound->play(at);
    }
    sound->destroy();
}

// --- after the slide movement
// ------------------------------------------------------------------------

void PlayerChara::contact_bookkeeping() {
    // Each push sets this back to BOX_PUSH_GAP_STEPS, so the doubled first step comes again only
    // when that many calls have counted it down to zero.
    if (remaining_frames_without_pushing_box_ > 0) --remaining_frames_without_pushing_box_;
    const int count = get_slide_collision_count();
    if (is_on_floor() && count > 0) {
        // The lists move on only when the character stands and has contacts, so in the air both
        // keep the last floors.
        floor_previous_frame22_ = floor_this_frame_;
        floor_this_frame_.clear();
    }
    for (int i = 0; i < count; ++i) {
        KinematicCollision2D c = get_slide_collision(i);
        Node* body = c.get_collider();
        if (!body) continue;
        // A box underfoot has a normal.y near -1 and fails the side test, so standing on a box
        // does not push it.
        if (auto* box = dynamic_cast<BoxCalls*>(body);
            box && std::fabs(c.normal.y) < BOX_SIDE_NORMAL) {
            // A push from standing starts the box with one faster step.
            if (remaining_frames_without_pushing_box_ == 0)
                saved_velocity_ = saved_velocity_ * 2.0f;
            box->move(saved_velocity_);
            remaining_frames_without_pushing_box_ = BOX_PUSH_GAP_STEPS;
        }
        if (is_on_floor()) {
            floor_this_frame_.emplace_back(body);
            // crumble() belongs to the collider's parent, and it is called in each step of
            // contact, not just the first.
            if (auto* platform = dynamic_cast<CrumblingPlatformCalls*>(body->parent()))
                platform->crumble();
        }
    }
}

}  // namespace sb::game
