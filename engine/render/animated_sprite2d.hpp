// A sprite that plays named animations of a SpriteFrames. A negative speed plays backward. A
// looping animation wraps; one that does not loop stops on its last frame (its first when going
// backward) and emits `animation_finished`. When the frames name an origin, that pixel sits on the
// node's position (plus `offset`) and `centered` is not used.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "engine/render/sprite_frames.hpp"

namespace sb {

class AnimatedSprite2D : public Node2D {
  public:
    explicit AnimatedSprite2D(std::string name = "AnimatedSprite2D") : Node2D(std::move(name)) {}

    std::shared_ptr<SpriteFrames> sprite_frames;
    bool centered = true;
    Vec2 offset;
    bool flip_h = false;
    bool flip_v = false;
    double speed_scale = 1.0;

    // Plays `name` (the current animation when empty) at `custom_speed` times its own speed. When
    // it is already playing that animation in the same direction, it just goes on.
    void play(const std::string& name = "", double custom_speed = 1.0, bool from_end = false);
    void play_backwards(const std::string& name = "") { play(name, -1.0, true); }
    // Stops and rewinds to the first frame.
    void stop();
    // Stops where it is; `play()` goes on from there.
    void pause();
    bool is_playing() const { return playing_; }

    const std::string& animation() const { return animation_; }
    // Switches the animation without playing it (frame 0).
    void set_animation(const std::string& name);
    int frame() const { return frame_; }
    void set_frame(int frame);
    double frame_progress() const { return progress_; }
    // Speed in frames per second now, sign included.
    double playing_speed() const;

    Signal<> animation_finished;
    Signal<> animation_looped;
    Signal<> frame_changed;
    Signal<> animation_changed;

    // Advances by `delta` seconds (called by the per-frame update; tests may call it directly).
    void advance(double delta);
    void draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) override;

  protected:
    void process(double delta) override { advance(delta); }

  private:
    const SpriteAnimation* current() const;

    std::string animation_ = "default";
    int frame_ = 0;
    double progress_ = 0.0;  // 0..1 through the current frame
    double custom_speed_ = 1.0;
    bool playing_ = false;
};

}  // namespace sb
