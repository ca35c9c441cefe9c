/*
 * Moves a character through the world one fixed step at a time, sliding along what it hits and
 * sorting contacts into floor, wall and ceiling. move_and_slide first tries to reuse the previous
 * result for a body at rest. Otherwise it takes in the pushes recorded since the last move, rides
 * the old floor, slides by its velocity, then snaps down to the floor. Contacts, flags and normals
 * are rebuilt by each full move and hold until the next one, so state about the old floor is
 * copied before it is cleared.
 */
#include "engine/physics/character_body_2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/world_impl.hpp"

namespace sb {

namespace {
// Fastest velocity a body accepts, px/s; anything beyond is clamped (and NaN becomes 0).
constexpr float MAX_SPEED = 1.0e6f;
// When full, the oldest contact gives way to the newest.
constexpr size_t MAX_PENDING_PUSHES = 8;
// Slack on the floor angle so that a flat floor measured with rounding still counts.
constexpr float ANGLE_SLACK = 0.01f;

// A component that is infinite or NaN becomes 0 by itself; a length that is still not finite
// zeroes the whole vector. Clamping keeps the direction: (3e6, 4e6) has length 5e6 and becomes
// (6e5, 8e5).
Vec2 sane_velocity(Vec2 v) {
    if (!v.is_finite()) v = {std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f};
    float len = v.length();
    if (!std::isfinite(len)) return {};
    if (len > MAX_SPEED) v = v * (MAX_SPEED / len);
    return v;
}

// Removes the part of v along n, which must have unit length: v = (3, 4) with n = (0, -1) leaves
// (3, 0).
Vec2 slide(Vec2 v, Vec2 n) {
    return v - n * v.dot(n);
}
}  // namespace

float CharacterBody2D::get_floor_angle() const {
    if (!on_floor_) return 0.0f;
    // Rounding can carry the dot product just past 1, where acos returns NaN.
    return std::acos(clamp(floor_normal_.dot(up_direction.normalized()), -1.0f, 1.0f));
}

KinematicCollision2D CharacterBody2D::get_slide_collision(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= collisions_.size()) return {};
    return collisions_[static_cast<size_t>(i)];
}

void CharacterBody2D::record_push(const KinematicCollision2D& contact, bool blocked) {
    if (pending_pushes_.size() >= MAX_PENDING_PUSHES)
        pending_pushes_.erase(pending_pushes_.begin());
    pending_pushes_.push_back(contact);
    // The flag is kept apart from the list, so a blocked push still counts after its contact has
    // been dropped.
    pending_crushed_ = pending_crushed_ || blocked;
}

// Compares the normal's component along up with the cosine of the steepest floor. At 45 degrees
// the limit is about 0.707 - 0.01 = 0.697, so a 44 degree slope (0.719) is floor and a 46 degree
// one (0.695) is wall. Flags are only set here, so one move can report floor and wall together,
// and the caller must clear them first. up_direction must already be normalized.
void CharacterBody2D::classify(const KinematicCollision2D& c, bool set_floor_body) {
    Vec2 up = up_direction;
    float cos_max = std::cos(clamp(floor_max_angle, 0.0f, PI));
    float d = c.normal.dot(up);
    if (d >= cos_max - ANGLE_SLACK) {
        on_floor_ = true;
        floor_normal_ = c.normal;
        if (set_floor_body) {
            floor_collider_ = c.collider;
            // Cleared first, so a floor outside platform_floor_layers does not inherit the
            // velocity of an earlier one.
            platform_velocity_ = {};
            if (auto* o = dynamic_cast<CollisionObject2D*>(c.collider.get()))
                if (o->collision_layer & platform_floor_layers)
                    platform_velocity_ = c.collider_velocity;
        }
    } else if (-d >= cos_max - ANGLE_SLACK) {
        on_ceiling_ = true;
    } else {
        on_wall_ = true;
        wall_normal_ = c.normal;
    }
}

// Casts the body down and settles it on a floor within reach; a surface too steep to be floor
// leaves it where it is. Needs a body that is in a world, which move_and_slide has checked before
// calling.
void CharacterBody2D::apply_floor_snap(float margin) {
    if (!(floor_snap_length > 0.0f) || !std::isfinite(floor_snap_length)) return;
    auto& w = world()->impl();
    auto slot = static_cast<uint32_t>(world_index);
    Vec2 down = -up_direction;
    physics_detail::MotionResult r =
        w.body_motion(slot, down * (floor_snap_length + margin), margin, true, nullptr);
    if (!r.collided) return;
    const KinematicCollision2D& c = r.collision;
    float cos_max = std::cos(clamp(floor_max_angle, 0.0f, PI));
    if (c.normal.dot(up_direction) < cos_max - ANGLE_SLACK) return;
    // Settle at the margin from the floor (measured along its normal), never below where the body
    // already is.
    float fall = r.cast_travel.dot(down);
    // Turns the margin along the normal into a distance along up: 0.08 on a slope whose normal has
    // 0.5 along up needs 0.16. The 0.1 floor on the divisor caps this at ten margins.
    float back = margin / std::max(c.normal.dot(up_direction), 0.1f);
    Vec2 travel = r.recovery + down * std::max(0.0f, fall - back);
    w.apply_travel(slot, travel);
    classify(c, true);
    // The slide may have reported this floor already; a second entry would count the same contact
    // twice.
    for (const auto& k : collisions_)
        if (k.collider == c.collider && k.normal.dot(up_direction) >= cos_max - ANGLE_SLACK) return;
    collisions_.push_back(c);
}

// Travel is velocity times the fixed physics delta, so this belongs in a fixed step, once per
// step. Returns whether there are contacts, including pushes and the floor found by snapping.
bool CharacterBody2D::move_and_slide() {
    const float dt = static_cast<float>(SceneTree::PHYSICS_DELTA);
    velocity = sane_velocity(velocity);
    // The dot products below read as cosines and speeds along up only if it has unit length. A
    // zero or non-finite direction falls back to (0, -1).
    if (!up_direction.is_finite() || up_direction == Vec2{})
        up_direction = {0.0f, -1.0f};
    else
        up_direction = up_direction.normalized();
    float margin = std::isfinite(safe_margin) ? clamp(safe_margin, 0.001f, 8.0f) : 0.08f;
    int slides = clamp(max_slides, 1, 32);

    if (may_rest && world() && world_index >= 0) {
        auto& w = world()->impl();
        auto slot = static_cast<uint32_t>(world_index);
        w.refresh_with_dependents(slot);
        if (still_at_rest(w, slot, margin)) {
            // The same move as last step, on the same world: it would find what it found then.
            crushed_ = false;
            position_delta_ = real_velocity_ = {};
            // Renewing both marks lets the next step check only what changed after this one.
            // Without the step mark, the second resting step in a row would count as a gap and
            // force a full move.
            rest_tick_ = w.change_tick;
            rest_step_ = w.step_index;
            return !collisions_.empty();
        }
    }

    // Riding, snapping and leaving the floor depend on how the last move ended, so this is read
    // before the reset below.
    bool was_on_floor = on_floor_;
    Handle<Node> old_floor = floor_collider_;

    collisions_.clear();
    on_floor_ = on_wall_ = on_ceiling_ = false;
    floor_normal_ = wall_normal_ = {};
    crushed_ = pending_crushed_;
    pending_crushed_ = false;
    last_motion_ = {};
    if (!world() || world_index < 0) {
        pending_pushes_.clear();
        position_delta_ = real_velocity_ = {};
        platform_velocity_ = {};
        floor_collider_.reset();
        return false;
    }
    auto& w = world()->impl();
    auto slot = static_cast<uint32_t>(world_index);
    w.refresh_with_dependents(slot);
    // Must be read before the pushes are consumed: a step that began with a push does not qualify
    // as rest.
    const bool started_still =
        velocity == Vec2{} && pending_pushes_.empty() && !crushed_ && was_on_floor;
    Vec2 start = w.objects[slot].xform.origin;

    for (const auto& p : pending_pushes_) {
        collisions_.push_back(p);
        classify(p, false);
    }
    pending_pushes_.clear();
    bool pushed_onto_floor = on_floor_;
    on_floor_ = false;

    // Ride the floor we stood on: it has already moved this step, at its current velocity.
    Vec2 old_platform_velocity;
    // The floor may have been freed or have left this world since the last move; the body is then
    // not carried.
    if (auto* f = dynamic_cast<CollisionObject2D*>(old_floor.get());
        was_on_floor && f && f->world_index >= 0 && f->world() == world() &&
        (f->collision_layer & platform_floor_layers))
        old_platform_velocity = w.velocity_of(w.objects[static_cast<size_t>(f->world_index)]);
    if (old_platform_velocity != Vec2{}) {
        physics_detail::MotionResult r =
            w.body_motion(slot, old_platform_velocity * dt, margin, false, old_floor.get());
        w.apply_travel(slot, r.travel());
        if (r.collided) {
            collisions_.push_back(r.collision);
            classify(r.collision, true);
        }
    }
    // Contact made during the ride does not decide the new floor; the slide or the snap below
    // does.
    platform_velocity_ = {};
    floor_collider_.reset();

    Vec2 motion = velocity * dt;
    // The first pass runs even without motion: it pushes the body out of anything it overlaps.
    for (int i = 0; i < slides && (i == 0 || motion != Vec2{}); ++i) {
        last_motion_ = motion;
        physics_detail::MotionResult r = w.body_motion(slot, motion, margin, false, nullptr);
        w.apply_travel(slot, r.travel());
        if (!r.collided) break;
        const KinematicCollision2D& c = r.collision;
        collisions_.push_back(c);
        classify(c, true);
        Vec2 n = c.normal;
        // Same test as in classify, repeated because on_floor_ may have been set by an earlier
        // pass.
        bool hit_floor =
            n.dot(up_direction) >= std::cos(clamp(floor_max_angle, 0.0f, PI)) - ANGLE_SLACK;
        if (hit_floor && floor_stop_on_slope &&
            (velocity.normalized() + up_direction).length() < 0.01f) {
            // Falling straight onto a slope: stay put instead of sliding down it.
            Vec2 t = r.cast_travel;
            // Undoes the sideways part of the travel and keeps the part along up, so the body does
            // not creep downhill step after step.
            Vec2 lateral = t - up_direction * up_direction.dot(t);
            if (lateral != Vec2{}) w.apply_travel(slot, -lateral);
            float into = velocity.dot(up_direction);
            if (into < 0.0f) velocity -= up_direction * into;
            break;
        }
        Vec2 slid = slide(r.remainder, n);
        if (hit_floor) {
            // Landing or walking up a slope stops the fall, but never turns into an upward speed.
            float into = velocity.dot(up_direction);
            // Removes only the speed against up: (50, 300) with up (0, -1) becomes (50, 0).
            // Projecting on the slope's normal instead would bend the fall into motion along the
            // slope.
            if (into < 0.0f) velocity -= up_direction * into;
        } else if (velocity.dot(n) < 0.0f) {
            // Speed already pointing away from the surface is left alone, since projecting it
            // would hold the body against the wall or ceiling.
            velocity = slide(velocity, n);
        }
        // Sliding back against the wanted direction only jitters in corners.
        motion = slid.dot(velocity) > 0.0f ? slid : Vec2{};
    }

    if (!on_floor_ && pushed_onto_floor) on_floor_ = true;
    // A body moving up has jumped, and snapping would pull it straight back down.
    if (was_on_floor && !on_floor_ && velocity.dot(up_direction) <= 0.0f) apply_floor_snap(margin);
    // On the floor with nothing to do: confirm the floor, so its contact is reported.
    if (on_floor_ && floor_collider_.get() == nullptr) apply_floor_snap(margin);

    if (!on_floor_ && was_on_floor) {
        switch (platform_on_leave) {
            case PlatformOnLeave::AddVelocity:
                velocity += old_platform_velocity;
                break;
            // Keeps only the platform's lift: with up (0, -1), a platform at (40, -100) adds (0,
            // -100) and its sideways 40 is dropped.
            case PlatformOnLeave::AddUpwardVelocity:
                if (old_platform_velocity.dot(up_direction) > 0.0f)
                    velocity += up_direction * old_platform_velocity.dot(up_direction);
                break;
            case PlatformOnLeave::DoNothing:
                break;
        }
        // The sum can exceed the speed limit even when both parts are within it.
        velocity = sane_velocity(velocity);
    }
    if (!on_floor_) {
        platform_velocity_ = {};
        floor_collider_.reset();
    }
    Vec2 end = w.objects[slot].xform.origin;
    position_delta_ = end - start;
    real_velocity_ = position_delta_ / dt;
    // Rest needs a move that began and ended still on the same, unmoving floor. Repeating such a
    // move would give the same answer as long as nothing nearby changes.
    rest_valid_ = may_rest && started_still && old_platform_velocity == Vec2{} && on_floor_ &&
                  floor_collider_ == old_floor && floor_collider_.get() != nullptr &&
                  position_delta_ == Vec2{} && velocity == Vec2{} && !crushed_;
    rest_xform_ = w.objects[slot].xform;
    rest_tick_ = w.change_tick;
    rest_step_ = w.step_index;
    return !collisions_.empty();
}

// Tells whether the last full move can stand in for this one. Tests on the body's own state come
// first, then its transform, and last the world's change log around it.
bool CharacterBody2D::still_at_rest(physics_detail::WorldImpl& w, uint32_t slot,
                                    float margin) const {
    if (!rest_valid_ || !may_rest || velocity != Vec2{} || !pending_pushes_.empty() ||
        pending_crushed_ || !on_floor_ || floor_collider_.get() == nullptr)
        return false;
    // Slept through a step unchecked (paused, or not moved): the log no longer covers it.
    if (w.step_index > rest_step_ + 1) return false;
    const physics_detail::ObjectRec& o = w.objects[slot];
    const Transform2D& now = o.xform;
    // Compared exactly: a body moved from outside, however slightly, needs a full move.
    if (!(now.x == rest_xform_.x && now.y == rest_xform_.y && now.origin == rest_xform_.origin))
        return false;
    bool any = false;
    Vec2 low, high;
    for (uint32_t id : o.colliders) {
        const physics_detail::Collider& c = w.colliders[id];
        if (!c.active) continue;
        const Vec2 a = c.geom.aabb.position, b = c.geom.aabb.end();
        low = any ? Vec2{std::min(low.x, a.x), std::min(low.y, a.y)} : a;
        high = any ? Vec2{std::max(high.x, b.x), std::max(high.y, b.y)} : b;
        any = true;
    }
    // With no active collider there is no region to check, so the full move runs.
    if (!any) return false;
    // What the move reaches: out of overlaps within the margin, and the snap down to the floor.
    const float reach = 2.0f * margin + std::max(floor_snap_length, 0.0f) + 1.0f;
    // Grows the box around the active colliders by the reach on every side. A margin of 0.08 and a
    // snap length of 8 give 0.16 + 8 + 1 = 9.16, so width and height grow by 18.32.
    const Rect2 region{{low.x - reach, low.y - reach},
                       {high.x - low.x + 2.0f * reach, high.y - low.y + 2.0f * reach}};
    return !w.changed_since(rest_tick_, region);
}

}  // namespace sb
