// A shooter's projectile: flies in a straight line at constant speed to its target, ignoring
// everything on its way, and kills a character it touches (its hazard body is what a character's
// damage area detects). At the target it loses its hazard, shows its impact and is freed once the
// impact sound has played.
#pragma once

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"

namespace sb {
class AudioStreamPlayer2D;
class Tween;
}  // namespace sb

namespace sb::game {

class Projectile : public sb::Node2D {
  public:
    // The hazard box, inside the 12 by 8 picture so that a graze that misses the drawing is safe.
    static constexpr sb::Vec2 HAZARD_SIZE{10.0f, 6.0f};  // px
    static constexpr float IMPACT_PITCH_MIN = 0.9f;
    static constexpr float IMPACT_PITCH_MAX = 1.1f;

    Projectile();

    sb::Handle<sb::AnimatedSprite2D> animation;
    sb::Handle<sb::AudioStreamPlayer2D> audio;
    sb::Handle<sb::AnimatableBody2D> collision;
    sb::Handle<sb::CollisionShape2D> collision_shape;
    // Hidden at impact (the same sprite as `animation`: its impact frames play first).
    sb::Handle<sb::AnimatedSprite2D> sprite;
    bool mute = false;

    // Places it at `origin_position` and flies it to `target_position` (global pixels) at `speed`
    // px/s; a speed that is not positive never moves it.
    void set_projectile(sb::Vec2 origin_position, sb::Vec2 target_position, float speed);
    bool is_flying() const;
    bool has_hit() const { return hit_; }

  protected:
    void ready() override;

  private:
    void impact();

    std::shared_ptr<sb::Tween> flight_;
    bool hit_ = false;
};

// A new projectile scene ("scenes/projectile/projectile").
std::unique_ptr<Projectile> build_projectile_scene();

}  // namespace sb::game
