// The goal of each half of the final level. A heir that reaches it stops there under a pulsing
// barrier, immortal; when both heirs are in, the game is won: the clocks stop, the ending is saved,
// the end-of-game achievements are awarded, and the bosses, which watch the royal ends, flee.
#pragma once

#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"

namespace sb {
class AudioStreamPlayer2D;
}

namespace sb::game {

class PlayerChara;
class FireballBlockArea;

class RoyalEnd : public sb::Node2D {
  public:
    static constexpr double PULSE = 0.3;          // s per barrier step
    static constexpr float BARRIER_ABOVE = 8.0f;  // px over the heir's origin
    // A narrow strip at the arch's middle: a heir walking in is held under the arch, not at its
    // edge beside it.
    static constexpr sb::Vec2 AREA_SIZE{4.0f, 32.0f};

    RoyalEnd();

    sb::Handle<sb::AnimatedSprite2D> sprite;
    sb::Handle<sb::AnimatedSprite2D> barrier;
    sb::Handle<sb::AudioStreamPlayer2D> audio_player;
    sb::Handle<sb::Area2D> area;
    sb::Handle<FireballBlockArea> fireball_block;

    bool is_active() const { return activated_; }
    PlayerChara* chara() const;
    // Whether this royal end ran the win (the second one in does).
    bool won() const { return won_; }

    void on_body_entered(sb::Node* body);

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    RoyalEnd* other_end() const;

    sb::Handle<PlayerChara> chara_;
    bool activated_ = false;
    bool sound_played_ = false;
    bool won_ = false;
};

}  // namespace sb::game
