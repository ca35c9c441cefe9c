// A pushable box: a body that falls with a strong gravity of its own, moves only in the fixed
// steps right after a character pushes it (at a fraction of the pusher's speed), sounds a thud
// when it lands more than 10 px below where it left the floor, and carries what stands on it.
// Buttons count it as a weight; crumbling platforms feel it.
#pragma once

#include "engine/core/handle.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "game/mechanisms/mechanism_kit_1.hpp"
#include "game/player/mechanism_calls.hpp"

namespace sb::game {

class Box : public sb::CharacterBody2D, public BoxCalls {
  public:
    // --- constants ------------------------------------------------------------------------------
    static constexpr float JUMP_HEIGHT = 120.0f;          // px, only to derive the gravity
    static constexpr float JUMP_TIME_TO_DESCENT = 0.25f;  // s, only to derive the gravity
    static constexpr float FALL_GRAVITY =
        2.0f * JUMP_HEIGHT / (JUMP_TIME_TO_DESCENT * JUMP_TIME_TO_DESCENT);  // 3840 px/s², no cap
    static constexpr float PUSH_DIVISOR = 1.75f;    // the box moves at the pusher's speed / this
    static constexpr int FRAMES_TO_STOP_AUDIO = 3;  // steps without a push before the slide stops
    static constexpr float LANDING_SOUND_DROP = 10.0f;  // px a fall must exceed to thud
    static constexpr float NO_FALL = 999.0f;            // `_last_floor_y` when no fall is measured
    static constexpr sb::Vec2 SIZE{16.0f, 16.0f};       // px, the drawn crate

    Box();

    // --- references set in the scene
    sb::Handle<MechanismSound> audio;      // sliding (loops)
    sb::Handle<MechanismSound> audio_hit;  // landing
    sb::Handle<SheetSprite> box_sprite;
    sb::Handle<SheetSprite> top_sprite;
    bool forest = false;

    // Pushed by a character: `velocity` is the pusher's (px/s).
    void move(sb::Vec2 velocity) override;

    sb::Vec2 saved_velocity;
    int frames_to_stop_audio() const { return frames_to_stop_audio_; }
    float last_floor_y() const { return last_floor_y_; }

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    void carry_riders(sb::Vec2 moved);

    int frames_to_stop_audio_ = FRAMES_TO_STOP_AUDIO;
    float last_floor_y_ = NO_FALL;
};

// The scene of a box: body, shape, sprites and sounds.
std::unique_ptr<Box> build_box_scene(bool forest);

}  // namespace sb::game
