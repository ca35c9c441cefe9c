// Glass: a pane that cracks each time a character lands on it or bumps it from below, and breaks
// at the third hit. A character walking onto it level does not hit it. Once broken it is no longer
// solid, and characters standing on it fall with no coyote time.
#pragma once

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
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

class Glass : public sb::Node2D, public DisappearingPlatformCalls {
  public:
    // Hits it takes showing a damage stage; the next one breaks it.
    static constexpr int STAGES = 2;

    Glass();

    // --- fields and parts ---------------------------------------------------------------------
    sb::Handle<sb::AnimatedSprite2D> sprite;
    sb::Handle<sb::StaticBody2D> body;
    // Sees only the characters' detection bodies, since it reads character state.
    sb::Handle<sb::Area2D> area;
    sb::Handle<sb::CPUParticles2D> particles_1;
    sb::Handle<sb::CPUParticles2D> particles_2;
    sb::Handle<sb::AudioStreamPlayer2D> audio;
    const char* glass_break = "glass_break";  // the sound the third hit switches to

    // --- state --------------------------------------------------------------------------------
    int sprite_index = -1;
    bool active = true;

    void hit();
    // Handler of the area: a character that moved vertically in its last step hits the pane.
    void manage_hit(sb::Node* body);
    bool is_active() const override { return active; }

  protected:
    void ready() override;

  private:
    std::shared_ptr<sb::SpriteFrames> frames_;
};

// The scene "scenes/glass": one 16 by 16 pane.
std::unique_ptr<Glass> build_glass_scene();

}  // namespace sb::game
