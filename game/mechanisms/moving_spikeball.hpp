// A moving spike ball: a spiked ball running back and forth along a straight track of 16 px
// pieces, from the first move of either character on, with a tick while it rolls and a clang at
// each end. Turned upright it runs up and down, its ball drawn the right way up.
#pragma once

#include <memory>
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

class MovingSpikeball : public sb::Node2D {
  public:
    static constexpr int MIN_LENGTH = 1;  // one piece: a ball that stands on its origin
    static constexpr int MAX_LENGTH = 14;
    static constexpr float PIECE = 16.0f;       // px per track piece
    static constexpr float BALL_RADIUS = 6.0f;  // px, the killing circle (spikes reach 7)
    static constexpr float SNAP_FROM = 89.0f;   // degrees: turned further, it is upright
    static constexpr float FOREST_MOVE_DB = -10.0f;
    static constexpr float FOREST_CLING_DB = 10.0f;
    static constexpr float FOREST_HEARING = 200.0f;  // px

    MovingSpikeball();

    // --- fields set in the map ---
    int length = 2;
    double speed = 2.0;
    bool start_left = true;
    bool dont_play = false;
    bool forest = false;

    // --- references set in the scene ---
    sb::Handle<sb::StaticBody2D> spikeball;
    sb::Handle<SheetSprite> spikeball_sprite;
    sb::Handle<SheetSprite> origin_sprite;
    sb::Handle<sb::Node2D> visible_path;  // first child: the origin; then the track pieces
    sb::Handle<MechanismSound> audio;
    sb::Handle<MechanismSound> audio_cling;

    bool started() const { return started_; }
    // A track of one piece: nothing to roll along.
    bool still() const { return length <= 1; }
    double one_way_duration() const { return duration_; }
    sb::Vec2 track_start() const { return start_; }
    sb::Vec2 track_end() const { return end_; }

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    void set_path();
    void connect_first_input();
    void on_first_input();
    void begin_motion();

    sb::Vec2 start_, end_;
    double duration_ = 1.0;
    bool started_ = false;
    bool path_set_ = false;
    bool move_queued_ = false;
    bool position_queued_ = false;
    bool connected_ = false;
    std::vector<std::pair<sb::Handle<sb::Node>, sb::Connection>> connections_;
    std::shared_ptr<sb::Tween> tween_;
};

std::unique_ptr<MovingSpikeball> build_moving_spikeball_scene(bool forest);

}  // namespace sb::game
