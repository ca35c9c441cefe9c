// The trampoline: its top sinks under a character for a moment and then throws it up with a big
// jump (about 103 px). Leaving before the top has sunk gives nothing.
#pragma once

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/timer.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"

namespace sb {
class AudioStreamPlayer2D;
class Tween;
}  // namespace sb

namespace sb::game {

class PlayerChara;

class Trampoline : public sb::Node2D {
  public:
    static constexpr double DURATION_DOWN = 0.2;      // s for the top to sink: the time to stay on
    static constexpr double DURATION_UP = 0.05;       // s for it to spring back
    static constexpr double TICK_EVERY = 0.1;         // s between ticks while it sinks
    static constexpr sb::Vec2 TOP_UP{0.0f, -8.0f};    // the top at rest: level with the tile's top
    static constexpr sb::Vec2 TOP_DOWN{0.0f, -2.0f};  // sunk 6 px

    Trampoline() : Node2D("trampoline") {}

    // --- fields and parts ---------------------------------------------------------------------
    bool forest = false;
    sb::Handle<sb::AnimatableBody2D> top;
    sb::Handle<sb::AnimatedSprite2D> base_sprite;
    sb::Handle<sb::AnimatedSprite2D> top_sprite;
    sb::Handle<sb::AudioStreamPlayer2D> audio_tick;
    sb::Handle<sb::AudioStreamPlayer2D> audio_boing;
    sb::Handle<sb::Timer> tick_timer;
    // Sees only the characters' detection bodies.
    sb::Handle<sb::Area2D> area;

    // Launches `chara`: a big jump at its next step.
    void jump(PlayerChara* chara);
    void on_body_entered(sb::Node* body);
    void on_body_exited(sb::Node* body);
    bool is_playing_ticks() const { return playing_ticks_; }
    PlayerChara* chara() const;

  protected:
    void ready() override;

  private:
    void move_top(sb::Vec2 to, double seconds);
    void set_ticks(bool on);

    sb::Handle<PlayerChara> chara_;
    bool playing_ticks_ = false;
    std::shared_ptr<sb::Tween> tween_;
};

// The scene "scenes/trampoline": one tile, the top on its upper edge.
std::unique_ptr<Trampoline> build_trampoline_scene();

}  // namespace sb::game
