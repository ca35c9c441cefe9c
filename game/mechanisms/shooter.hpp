// A shooter: fires projectiles at a fixed rate along a straight lane to its target. So that a level
// never opens on an empty lane, set-up fills the lane with still projectiles spaced as if it had
// been firing for a long time; they all start moving, and the shooting starts, at the first input
// of either character.
//
// A shooter whose speed or interval is not positive, or whose target is missing or behind its
// muzzle, cannot fire sensibly: it says so once on the console and stays idle (the map reader
// refuses such a shooter before it gets here).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/timer.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "game/player/player_chara.hpp"

namespace sb {
class AudioStreamPlayer2D;
}

namespace sb::game {

class PlayerChara;
class Projectile;
class Target;

class Shooter : public sb::Node2D {
  public:
    // The sound cycle of `limit_audio` counts 0 and 1: every other shot sounds.
    static constexpr int MAX_LIMIT = 1;
    // The muzzle, from the origin, at rotation 0 (the cannon fires toward +x).
    static constexpr sb::Vec2 MARKER_OFFSET{8.0f, 0.0f};  // px
    // A pre-placed projectile closer to the target than this along the lane is already there.
    static constexpr float LANE_END_TOLERANCE = 0.01f;  // px

    Shooter();

    // --- fields the level sets
    double interval = 1.0;              // s between shots
    float speed = 200.0f;               // px/s
    double prepopulation_offset = 0.0;  // s: delay of the first shot, shift of the lane
    sb::Handle<Target> target;
    bool mute_projectiles = false;
    bool mute_audio = false;
    bool limit_audio = false;
    int limit_audio_count = 0;  // 0: the next shot sounds
    bool forest = false;

    // --- parts of the scene
    sb::Handle<sb::Timer> timer;
    sb::Handle<sb::Node2D> marker;
    sb::Handle<sb::AnimatedSprite2D> sprite;
    sb::Handle<sb::AudioStreamPlayer2D> audio;

    // --- state
    std::vector<sb::Handle<Projectile>> instances;  // the pre-placed projectiles

    // "" when the fields let the shooter fire, else what is wrong (also used by the map reader).
    static std::string problem(double interval, float speed, double prepopulation_offset);
    // "" when the target is present and in front of the muzzle, else what is wrong.
    std::string lane_problem() const;
    bool is_started() const { return started_; }
    int shots_fired() const { return shots_; }
    int shot_sounds() const { return shot_sounds_; }

    // Where the projectiles start (the muzzle) and, at set-up, the lane's pre-placed points.
    sb::Vec2 muzzle_position() const;
    std::vector<sb::Vec2> lane_points() const;

    // The first input of either character (public for tests).
    void start();

  protected:
    void ready() override;
    void physics_process(double delta) override;

  private:
    void prepopulate();
    void connect_to_charas();
    void shoot();
    void launch(Projectile& p, sb::Vec2 from);

    bool started_ = false;
    bool usable_ = false;
    int shots_ = 0;
    int shot_sounds_ = 0;
    std::vector<std::pair<sb::Handle<PlayerChara>, sb::Connection>> first_input_links_;
};

// A new shooter scene ("scenes/shooter/shooter"): sprite, muzzle, shot sound and timer.
std::unique_ptr<Shooter> build_shooter_scene();

}  // namespace sb::game
