// The character's damage area: the first hazard body that enters it kills the character (and so
// ends the life of the level for both). While immortal (a won character, the royal ending) it
// does nothing.
#pragma once

#include "engine/core/handle.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"

namespace sb {
class AudioStreamPlayer;
}

namespace sb::game {

class PlayerChara;

class DamageArea : public sb::Area2D {
  public:
    // The freeze between a death and the reload of the level.
    static constexpr double DEATH_COOLDOWN = 0.2;

    explicit DamageArea(std::string name = "DamageArea");

    sb::Handle<PlayerChara> player;
    sb::Handle<sb::AnimatedSprite2D> sprite;
    sb::Handle<sb::AnimatedSprite2D> sprite_staff;
    // The death sound; it keeps playing while the tree is paused.
    sb::Handle<sb::AudioStreamPlayer> audio;

    // `body` is not used: spiked ground and crushers call this with none.
    void die(sb::Node* body);
    void set_immortal(bool state) { immortal_ = state; }
    bool is_immortal() const { return immortal_; }

  protected:
    void ready() override;

  private:
    bool immortal_ = false;
};

}  // namespace sb::game
