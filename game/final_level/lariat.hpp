// The final level's two flying bosses and what they throw. A lariat sweeps from side to side above
// the tower, bobbing, and once the climb has begun throws a fireball at its half's heir at the
// start of every other sweep. A fireball flies straight, passing the point it was aimed at, and
// kills the heir it touches; the tower's walls burn it out, and an active royal end swallows it.
// When both royal ends are reached the bosses stop, flee together and fly off, which starts the
// credits music and the views' rise into the sky.
//
// Also here: the star blockers that cover the views when the credits start, and the swapper pair
// of the final level, of which the first one touched exchanges the heirs and both vanish.
#pragma once

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/timer.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/color_rect.hpp"
#include "game/mechanisms/swapper.hpp"

namespace sb {
class AudioStreamPlayer2D;
class Tween;
}  // namespace sb

namespace sb::game {

class PlayerChara;
class ScrollingLevel;
class ScrollingCamera;
class RoyalEnd;

class LariatFireball : public sb::Node2D {
  public:
    static constexpr float RANGE = 300.0f;              // px flown from the start point
    static constexpr double FLIGHT_TIME = 3.0;          // s for the whole range
    static constexpr sb::Vec2 HAZARD_SIZE{8.0f, 8.0f};  // px, inside the 12 px flame
    static constexpr float PITCH_MIN = 0.9f;
    static constexpr float PITCH_MAX = 1.1f;

    LariatFireball();

    sb::Handle<sb::AnimatedSprite2D> sprite;
    sb::Handle<sb::AnimatableBody2D> body;
    sb::Handle<sb::CollisionShape2D> collision;
    sb::Handle<sb::AudioStreamPlayer2D> audio_shoot;
    sb::Handle<sb::AudioStreamPlayer2D> audio_hit;

    // Flies from `origin` (global) through `target` on to RANGE pixels; `speed` is not used (the
    // flight always takes FLIGHT_TIME).
    void set_projectile(sb::Vec2 origin, sb::Vec2 target, float speed);
    // Burns out: no more hazard, the hit sound, then gone.
    void destroy();
    bool is_destroyed() const { return destroyed_; }
    sb::Vec2 end_point() const { return end_; }

  protected:
    void ready() override;

  private:
    std::shared_ptr<sb::Tween> flight_;
    sb::Vec2 end_;
    bool destroyed_ = false;
};

std::unique_ptr<LariatFireball> build_lariat_fireball();

// An area that stops fireballs: `burn` destroys them with their hit sound (the tower's walls);
// otherwise they vanish without a sound (the royal end's block).
class FireballBlockArea : public sb::Area2D {
  public:
    explicit FireballBlockArea(bool burn, sb::Vec2 size = {16.0f, 16.0f});
    bool burn;

  protected:
    void ready() override;
};

class Lariat : public sb::Node2D {
  public:
    static constexpr float OFFSET_X = 40.0f;  // px, sweep width
    static constexpr float BOB = 12.5f;       // px, a quarter of the bob span of 50
    static constexpr double DURATION = 2.0;   // s per sweep
    static constexpr float PROJECTILE_SPEED = 50.0f;
    static constexpr float ABOVE_CAMERA = 100.0f;  // px, the lowest it flies over its camera
    static constexpr float THROW_SIDE = 15.0f;     // px, from its middle to the throw's start
    static constexpr float AIM_ABOVE = 5.0f;       // px, over the heir's origin
    static constexpr float CLIMB_SEEN_Y = -50.0f;  // camera y from which it throws
    static constexpr float FLY_AWAY_Y = -1500.0f;
    static constexpr float WINGS_RANGE = 500.0f;  // px, heard while flying away

    Lariat();

    sb::Handle<sb::AnimatedSprite2D> animation;
    sb::Handle<sb::AudioStreamPlayer2D> audio_fly;
    bool mirror = false;

    int half() const;
    void flee(bool from_right);
    void fly_away();
    void force_sync();
    bool is_stop_attacking() const { return stop_attacking_; }
    bool is_shooting() const { return shooting_; }
    bool is_fleeing() const { return flee_activated_; }
    PlayerChara* get_player() const;
    int throws() const { return throws_; }

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    ScrollingLevel* level() const;
    ScrollingCamera* camera() const;
    RoyalEnd* own_royal_end() const;
    Lariat* other() const;
    void fly_r();
    void fly_l();
    void sweep(bool to_right);
    void attack();
    void shoot();
    void play_fly();
    void bob(int times);

    sb::Vec2 start_;
    bool shooting_ = false;
    bool stop_attacking_ = false;
    bool flee_activated_ = false;
    int throws_ = 0;
    std::string end_animation_;
    sb::Timer* end_timer_ = nullptr;
    std::shared_ptr<sb::Tween> sweep_tween_;
    std::shared_ptr<sb::Tween> bob_tween_;
    double sweep_age_ = 0.0;
    double bob_age_ = 0.0;
};

// A rectangle over a view, clear until the credits start.
class StarsBlocker : public sb::ColorRect {
  public:
    StarsBlocker(sb::Vec2 size, sb::Color color);
    void fade_in();
};

// One of a pair of swapper columns: the first touched exchanges the heirs; both then vanish.
class LariatSwapperContainer : public sb::Node2D, public SwapperContainerCalls {
  public:
    explicit LariatSwapperContainer(int segments);
    sb::Handle<LariatSwapperContainer> other_swapper;
    bool active = true;
    void activate() override;

  protected:
    void ready() override;

  private:
    int segments_;
};

}  // namespace sb::game
