// The story cutscene's animations by name: the illustrations (a sheet of assets/ui/cutscene played
// once, then its hold loop) and the two fade-outs to black. An illustration names, in its sheet's
// "sounds", the frames at which it starts a sound; the player hands those to `on_cue`.
//
// It stands still while the tree is paused (the pause menu is up).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"

namespace sb {
class AnimatedSprite2D;
class SpriteFrames;
}  // namespace sb

namespace sb::game {

class CutsceneAnimationPlayer : public sb::Node2D {
  public:
    // --- constants ----------------------------------------------------------------------------
    static constexpr float ILLUSTRATION_X = 80.0f;  // px, top-left of a 288x144 frame
    static constexpr float ILLUSTRATION_Y = 16.0f;  // px
    static constexpr double FADE_SECONDS = 1.2;     // s, the fade-outs (the cutscene ends at 1.5)

    CutsceneAnimationPlayer();

    // The names of the illustrations.
    static const std::vector<std::string>& illustration_names();
    static bool is_illustration(const std::string& name);

    // Starts `name`: an illustration, "fade_out" or "end_fade_out". Unknown names do nothing.
    void play(const std::string& name);
    // The running animation shown at its end: an illustration's last frame (its hold loop then
    // takes over), a fade-out's black. No sound is started by the jump.
    void advance_to_end();
    // The animation started last ("" before the first) and whether it still runs (an
    // illustration's hold loop does not count).
    const std::string& current_animation() const { return current_; }
    bool is_playing() const;
    // The illustration on screen and its frame of the sheet, for tests.
    const std::string& shown_illustration() const { return illustration_; }
    int shown_frame() const;
    float illustration_opacity() const;

    // Called with a sound's name ("play_rise", "play_slash", "play_lower") at the frame drawn.
    std::function<void(const std::string&)> on_cue;

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    struct Sheet {
        std::shared_ptr<sb::SpriteFrames> frames;
        std::vector<std::pair<int, std::string>> cues;  // frame, sound
    };
    const Sheet* sheet(const std::string& name);
    void on_frame_changed();
    void on_finished();

    sb::Handle<sb::AnimatedSprite2D> sprite_;
    std::map<std::string, Sheet> sheets_;
    std::string current_;
    std::string illustration_;
    bool fading_ = false;
    double fade_elapsed_ = 0.0;
};

}  // namespace sb::game
