// A mace: a spiked ball on a chain of 16 px links that swings like a pendulum from its pivot
// once either character has made its first move. Only the ball kills; it hangs upright while the
// chain swings. A longer chain swings wider, so the ball turns back at about the same height
// under the pivot for every length.
#pragma once

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "game/mechanisms/mechanism_kit_1.hpp"

namespace sb {
class Tween;
}

namespace sb::game {

class Mace : public sb::Node2D {
  public:
    // --- constants ------------------------------------------------------------------------------
    static constexpr float LINK = 16.0f;  // px per chain link
    static constexpr int MIN_LENGTH = 2;
    // Lengths beyond the amplitude table up to a picture's height of links.
    static constexpr int MAX_LENGTH = 14;
    // Swing amplitude in degrees by `length` (0 and 1 never occur).
    static constexpr std::array<float, 7> ANGLES = {0, 0, 70, 78, 81, 83, 84};
    // Past the table the ball turns back this far under the pivot, as it does in the table
    // (about 10 px for every length there).
    static constexpr float TURN_DEPTH = 10.0f;  // px
    static constexpr float BALL_RADIUS = 9.0f;  // px, the killing circle (the spikes reach 11)
    static constexpr float BALL_REACH = 12.0f;  // px, the drawn ball's half size
    static constexpr float SOUND_AT = 0.25f;    // of a swing, when the swing sound plays
    static constexpr float PITCH_SPREAD = 0.05f;

    Mace();

    // --- fields set in the map ---
    int length = 3;
    bool plus_half = false;
    double duration = 1.0;  // s per swing
    bool start_left = true;
    bool forest = false;
    // Horizontal room from the pivot to the nearer side of the level (px); the level glue sets
    // it so a chain longer than the table cannot swing the ball out of the level.
    float side_room = 1.0e9f;

    // --- references set in the scene ---
    sb::Handle<SheetSprite> mace_sprite;
    sb::Handle<SheetSprite> top;
    sb::Handle<sb::Node2D> rotation_container;
    sb::Handle<sb::StaticBody2D> ball_body;
    sb::Handle<MechanismSound> audio;
    std::vector<sb::Handle<SheetSprite>> chain_links;

    // The amplitude in degrees for a chain of `length` links (plus half a link) with `room` px
    // from the pivot to the nearer side of the level.
    static float amplitude(int length, bool plus_half, float room);
    float angle() const { return angle_; }
    bool swinging() const { return swinging_; }
    // Distance from the pivot to the ball's centre (px).
    float ball_distance() const;

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    void connect_first_input();
    void start();
    void swing();

    float angle_ = 0.0f;  // degrees
    bool first_input_ = false;
    bool swinging_ = false;
    std::array<sb::Connection, 2> connections_{};
    std::array<sb::Handle<sb::Node>, 2> charas_;
    std::shared_ptr<sb::Tween> tween_;
    std::minstd_rand pitch_random_{0x3ace};
};

std::unique_ptr<Mace> build_mace_scene(int length, bool plus_half, bool forest);

}  // namespace sb::game
