// A body moved by slide movement: `velocity` is applied over one fixed step, sliding along what it
// hits, up to `max_slides` times. Afterwards it reports floor, wall and ceiling contacts, the floor
// normal, the floor's velocity and the list of contacts of that move.
//
// Standing on a moving body carries this body along with it. The floor is snapped to while
// grounded (up to `floor_snap_length` below), so running over small steps down stays grounded;
// while on the floor, its contact is always among the slide collisions.
#pragma once

#include <vector>

#include "engine/physics/physics_body_2d.hpp"

namespace sb {
namespace physics_detail {
struct WorldImpl;
}

class CharacterBody2D : public PhysicsBody2D {
  public:
    enum class PlatformOnLeave : uint8_t {
        AddVelocity,        // leaving a moving floor adds its velocity to ours
        AddUpwardVelocity,  // only when the floor moves up
        DoNothing,
    };

    explicit CharacterBody2D(std::string name = "CharacterBody2D")
        : PhysicsBody2D(std::move(name), Type::Character) {}

    // px/s; read and changed by the body's script, used by move_and_slide.
    Vec2 velocity;
    Vec2 up_direction{0.0f, -1.0f};
    // Steepest surface that still counts as floor, radians.
    float floor_max_angle = 0.785398163f;
    // Distance kept from what the body touches; a larger one is more robust, a smaller one tighter.
    float safe_margin = 0.08f;
    int max_slides = 4;
    float floor_snap_length = 1.0f;
    // Standing on a slope does not slide down it.
    bool floor_stop_on_slope = true;
    PlatformOnLeave platform_on_leave = PlatformOnLeave::AddVelocity;
    // Layers whose moving bodies carry this one when it stands on them.
    uint32_t platform_floor_layers = 0xFFFFFFFFu;
    // A body that often lies still (a crate) may skip its move while nothing near it changed
    // since a move that found it at rest on a still floor: the move would find the same again.
    bool may_rest = false;

    // Moves by velocity × one fixed step. Returns true when it hit something.
    bool move_and_slide();

    bool is_on_floor() const { return on_floor_; }
    bool is_on_floor_only() const { return on_floor_ && !on_wall_ && !on_ceiling_; }
    bool is_on_wall() const { return on_wall_; }
    bool is_on_wall_only() const { return on_wall_ && !on_floor_ && !on_ceiling_; }
    bool is_on_ceiling() const { return on_ceiling_; }
    bool is_on_ceiling_only() const { return on_ceiling_ && !on_floor_ && !on_wall_; }
    Vec2 get_floor_normal() const { return floor_normal_; }
    Vec2 get_wall_normal() const { return wall_normal_; }
    float get_floor_angle() const;
    // Velocity of the floor (a moving platform) at the last move, px/s.
    Vec2 get_platform_velocity() const { return platform_velocity_; }
    // The body the floor contact was with (nullptr when none or freed).
    Node* get_floor_collider() const { return floor_collider_.get(); }
    // Movement actually done by the last move, as a velocity, and as a distance.
    Vec2 get_real_velocity() const { return real_velocity_; }
    Vec2 get_position_delta() const { return position_delta_; }
    // Last motion asked of a slide (after sliding along walls).
    Vec2 get_last_motion() const { return last_motion_; }

    int get_slide_collision_count() const { return static_cast<int>(collisions_.size()); }
    // The i-th contact of the last move; an empty contact when `i` is out of range.
    KinematicCollision2D get_slide_collision(int i) const;
    // The last contact of the last move (an empty contact when there was none).
    KinematicCollision2D get_last_slide_collision() const {
        return get_slide_collision(get_slide_collision_count() - 1);
    }
    const std::vector<KinematicCollision2D>& slide_collisions() const { return collisions_; }

    // Pushed by a moving body against something solid in the last step (it stays out of the
    // solid; the pusher is among the slide collisions of the next move).
    bool is_crushed() const { return crushed_; }

    // Engine internal: a push by a moving body, reported by the next move_and_slide.
    void record_push(const KinematicCollision2D& contact, bool blocked);

  private:
    void classify(const KinematicCollision2D& c, bool set_floor_body);
    void apply_floor_snap(float margin);
    bool still_at_rest(physics_detail::WorldImpl& w, uint32_t slot, float margin) const;

    // The last full move found the body at rest: where, when, and what the world had done.
    bool rest_valid_ = false;
    uint64_t rest_tick_ = 0;
    uint64_t rest_step_ = 0;
    Transform2D rest_xform_;

    bool on_floor_ = false;
    bool on_wall_ = false;
    bool on_ceiling_ = false;
    bool crushed_ = false;
    bool pending_crushed_ = false;
    Vec2 floor_normal_;
    Vec2 wall_normal_;
    Vec2 platform_velocity_;
    Handle<Node> floor_collider_;
    Vec2 real_velocity_;
    Vec2 position_delta_;
    Vec2 last_motion_;
    std::vector<KinematicCollision2D> collisions_;
    std::vector<KinematicCollision2D> pending_pushes_;
};

}  // namespace sb
