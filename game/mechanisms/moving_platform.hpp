// Moving platforms: a plank on a track that goes back and forth forever once either character
// first moves. `MovingPlatform` runs sideways (a short or a long plank), `MovingPlatformV` up and
// down (moving_platform_v.hpp). The plank is a moving solid body: a character standing on it is
// carried by its own slide movement, which takes over the plank's motion of each fixed step
// exactly, so riders neither drift nor jitter whichever of the two is stepped first.
//
// The track is a row of sprites, `ends`, from the plank outward; the `length` picks which of them
// is the far end piece (index length - 2); those before it show the line, those after it nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/render/animated_sprite2d.hpp"

namespace sb {
class AudioStreamPlayer2D;
class Tween;
class SpriteFrames;
}  // namespace sb

namespace sb::game {

// What both directions share: the trip between two points and its sounds.
class MovingPlatformBase : public sb::Node2D {
  public:
    // --- constants --------------------------------------------------------------------------
    static constexpr float TRACK_PIECE = 16.0f;  // px between track sprites
    static constexpr double SHOW_DELAY = 0.01;   // s before the plank in use is shown

    // --- fields -----------------------------------------------------------------------------
    int length = 2;      // track pieces, the plank's place included
    float speed = 2.0f;  // one way lasts length / speed seconds
    bool dont_play = false;
    std::string line_sprite = "line";  // track sheet animation between the ends
    std::vector<sb::Handle<sb::AnimatedSprite2D>> ends;
    // The track piece under the plank's placed position.
    sb::Handle<sb::AnimatedSprite2D> origin;

    // The plank in use and its sounds (set by the scene; the horizontal one picks by `long`).
    sb::Handle<sb::AnimatableBody2D> platform;
    sb::Handle<sb::AudioStreamPlayer2D> platform_audio;
    sb::Handle<sb::AudioStreamPlayer2D> platform_audio_cling;

    bool is_started() const { return started_; }
    bool is_platform_set() const { return platform_set_; }
    sb::Vec2 trip_start() const { return start_; }
    sb::Vec2 trip_end() const { return end_; }
    double one_way_duration() const { return duration_; }
    // Index of the far end piece in `ends`.
    int end_index() const { return length - 2; }

    // The first press of either character: starts the trip (once).
    void on_first_input();

  protected:
    explicit MovingPlatformBase(std::string name) : Node2D(std::move(name)) {}
    void ready() override;

    // Dresses the track and works out `start_` and `end_` (moving the plank to the start).
    virtual void set_up_track() = 0;
    // Shows the plank in use, frees what is not used.
    virtual void show_platform();
    // The track sheet, for dressing.
    std::shared_ptr<sb::SpriteFrames> track_frames_;

    sb::Vec2 start_;
    sb::Vec2 end_;

  private:
    void move_to(sb::Vec2 to, bool back);

    double duration_ = 0.0;
    bool started_ = false;
    bool platform_set_ = false;
    std::shared_ptr<sb::Tween> tween_;
};

class MovingPlatform : public MovingPlatformBase {
  public:
    static constexpr int MIN_LENGTH = 2;
    static constexpr int MAX_LENGTH = 7;
    // The long plank stops this much short of the far end, so it stays over the track.
    static constexpr float LONG_END_INSET = 4.0f;  // px

    MovingPlatform() : MovingPlatformBase("moving_platform") {}

    bool start_left = true;  // false: it starts at the far end
    bool long_platform = false;
    sb::Handle<sb::AnimatableBody2D> platform_short;
    sb::Handle<sb::AnimatableBody2D> platform_long;
    sb::Handle<sb::AudioStreamPlayer2D> platform_short_audio;
    sb::Handle<sb::AudioStreamPlayer2D> platform_long_audio;
    sb::Handle<sb::AudioStreamPlayer2D> platform_short_audio_cling;
    sb::Handle<sb::AudioStreamPlayer2D> platform_long_audio_cling;

  protected:
    void ready() override;
    void set_up_track() override;
    void show_platform() override;
};

// The scene "scenes/moving_platform": the track of MAX_LENGTH - 1 pieces, both planks.
std::unique_ptr<MovingPlatform> build_moving_platform_scene();

}  // namespace sb::game
