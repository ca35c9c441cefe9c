// Pistons come in pairs: landing on the raised one sinks it and raises its partner, which throws a
// character standing on it up with a big jump. Each toggle waits for the piston's toggle cooldown,
// and a piston that has just thrown a character ignores landings for a moment.
#pragma once

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/timer.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"

namespace sb {
class AudioStreamPlayer2D;
}  // namespace sb

namespace sb::game {

class PlayerChara;

class Piston : public sb::Node2D {
  public:
    // --- cooldowns, chosen by feel ------------------------------------------------------------
    // Between two toggles: a landing and the throw it causes read as one beat, and a character
    // bouncing on a head cannot flip the pair faster than the eye follows.
    static constexpr double TOGGLE_COOLDOWN = 0.3;  // s
    // After throwing a character: it rises clear of the head before landings count again.
    static constexpr double DETECT_PLAYER_COOLDOWN = 0.25;  // s
    // A raised piston puts a thrown character here, its feet on the head.
    static constexpr float THROW_Y = -14.0f;  // px from the piston's origin
    // A grounded character this far below the origin or lower is not standing on the raised head.
    static constexpr float LOW_STANDING_Y = -11.0f;  // px
    static constexpr float UPPER_REACH_X = 13.5f;    // px, signed

    Piston() : Node2D("piston") {}

    // --- fields and parts ---------------------------------------------------------------------
    bool down = true;  // the state it starts in
    sb::Handle<Piston> pair;
    sb::Handle<sb::Node2D> down_node;
    sb::Handle<sb::Node2D> up_node;
    sb::Handle<sb::CollisionShape2D> down_collision;
    sb::Handle<sb::CollisionShape2D> up_collision;
    sb::Handle<sb::CollisionShape2D> static_collision;
    sb::Handle<sb::Area2D> lower_area;
    sb::Handle<sb::Area2D> upper_area;
    sb::Handle<sb::AudioStreamPlayer2D> audio_down;
    sb::Handle<sb::AudioStreamPlayer2D> audio_up;
    sb::Handle<sb::Timer> detect_player_cooldown_timer;
    sb::Handle<sb::Timer> toggle_cooldown_timer;

    // --- state --------------------------------------------------------------------------------
    bool toggle_queued = false;

    void toggle();
    PlayerChara* player_in() const;
    PlayerChara* tracking_body() const;
    void on_lower_entered(sb::Node* body);
    void on_lower_exited(sb::Node* body);
    void on_upper_entered(sb::Node* body);
    void on_upper_exited(sb::Node* body);

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    // A character landing on (or standing low on) the head, not rising.
    bool sinks_it(const PlayerChara& c) const;
    void queue_pair_toggle(PlayerChara& c);

    sb::Handle<PlayerChara> player_in_;
    sb::Handle<PlayerChara> tracking_body_;
    bool toggle_collider_queued_ = false;
    // The toggle in progress was asked for (a landing), not the set-up's: it makes a sound.
    bool playing_toggle_ = false;
};

// The scene "scenes/piston": a piston two tiles tall, its origin between them.
std::unique_ptr<Piston> build_piston_scene();

}  // namespace sb::game
