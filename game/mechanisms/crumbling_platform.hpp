// The crumbling platform: a block of loose bricks (or a clod of earth in the forest look) that
// starts to crumble when a character stands on it or a box falls on it, cracks twice, and is gone
// when its destruction timer ends. While it crumbles it stays solid and active, so walking off it
// still gives coyote time; once gone it gives none. With `return_time` above 0 it comes back that
// long after, as soon as nobody stands in its place.
#pragma once

#include <memory>
#include <random>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/timer.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "game/player/mechanism_calls.hpp"

namespace sb {
class AudioStreamPlayer2D;
class CPUParticles2D;
class SpriteFrames;
}  // namespace sb

namespace sb::game {

class PlayerChara;

class CrumblingPlatform : public sb::Node2D,
                          public CrumblingPlatformCalls,
                          public DisappearingPlatformCalls {
  public:
    // --- timer lengths, chosen by feel --------------------------------------------------------
    // From the first touch to the fall: enough to land, see the cracks and jump off on purpose,
    // too short to stand and think.
    static constexpr double DESTRUCTION_TIME = 0.6;   // s
    static constexpr double FIRST_CRACK_TIME = 0.2;   // s
    static constexpr double SECOND_CRACK_TIME = 0.4;  // s
    // The sprite shakes this far either way while it crumbles, flipping every SHAKE_STEPS steps.
    static constexpr float SHAKE = 1.0f;  // px
    static constexpr int SHAKE_STEPS = 2;
    // A character this far above the platform's centre or more may be standing on it.
    static constexpr float STANDING_ABOVE = 1.0f;  // px

    CrumblingPlatform();

    // --- fields -----------------------------------------------------------------------------
    bool forest = false;
    double return_time = 0.0;  // s; 0: it never comes back
    sb::Handle<sb::AnimatedSprite2D> sprite;
    sb::Handle<sb::StaticBody2D> body;
    sb::Handle<sb::Area2D> area;
    sb::Handle<sb::CPUParticles2D> particles;
    sb::Handle<sb::CPUParticles2D> particles_forest;
    sb::Handle<sb::AudioStreamPlayer2D> audio;
    sb::Handle<sb::AudioStreamPlayer2D> gas_sound;
    sb::Handle<sb::Timer> timer;   // destruction
    sb::Handle<sb::Timer> timer2;  // first crack stage
    sb::Handle<sb::Timer> timer3;  // second crack stage

    // --- state ------------------------------------------------------------------------------
    bool crumbling = false;
    bool active = true;
    sb::Handle<PlayerChara> body_being_tracked;

    void crumble() override;
    void destroy();
    bool is_active() const override { return active; }
    // Whether `chara` counts as standing on the platform now.
    bool is_standing_on(const PlayerChara& chara) const;
    void on_body_entered(sb::Node* entering);
    void on_body_exited(sb::Node* leaving);

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    void show_stage(int stage);
    void come_back();
    bool place_is_clear() const;

    std::shared_ptr<sb::SpriteFrames> frames_;
    std::minstd_rand pitch_random_{0xc2u};
    int shake_steps_ = 0;
    bool waiting_to_return_ = false;
    double return_left_ = 0.0;
};

// The scene "scenes/crumbling_platform": one 16 by 16 block.
std::unique_ptr<CrumblingPlatform> build_crumbling_platform_scene();

}  // namespace sb::game
