// The level's time limit, drawn as a bar that shrinks toward its centre. It waits for the first
// input of either character, then runs; when it runs out before the characters meet, they fail and
// the timer completes the failure: red icon, failure sound, a 0.2 s freeze, and a reload of the
// level. With accessibility extra time a second, wider bar shows the whole time, and the normal bar
// the part the level itself grants; the limit that counts is the whole time.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/timer.hpp"
#include "engine/render/texture_registry.hpp"
#include "game/state/level_hooks.hpp"

namespace sb {
class AudioStreamPlayer;
class Tween;
}  // namespace sb

namespace sb::game {

class PlayerChara;

// A bar of the time limit: its texture stretched to `size`, tinted by `modulate`.
class TimerBar : public sb::Node2D {
  public:
    explicit TimerBar(std::string name = "TimerBar") : Node2D(std::move(name)) {}
    sb::Texture texture;
    sb::Vec2 size{128.0f, 4.0f};
    void draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color,
              int z) override;
};

class LevelTimer : public sb::Node2D, public LevelTimerInterface {
  public:
    static constexpr double DEATH_COOLDOWN = 0.2;
    // Running: the whole time (extra included) and the level's own time.
    static constexpr sb::Color EXTRA_RUNNING{255 / 255.0f, 195 / 255.0f, 49 / 255.0f, 1.0f};
    static constexpr sb::Color BAR_RUNNING{255 / 255.0f, 148 / 255.0f, 8 / 255.0f, 1.0f};
    // Stopped by the final level.
    static constexpr sb::Color EXTRA_STOPPED{139 / 255.0f, 111 / 255.0f, 86 / 255.0f, 1.0f};
    static constexpr sb::Color BAR_STOPPED{105 / 255.0f, 87 / 255.0f, 71 / 255.0f, 1.0f};

    explicit LevelTimer(std::string name = "level_timer");

    // --- set in the scene -----------------------------------------------------------------------
    sb::Handle<sb::Timer> timer;
    sb::Handle<TimerBar> bar_extra;
    sb::Handle<TimerBar> bar_extra_shadow;
    sb::Handle<TimerBar> bar;
    sb::Handle<TimerBar> bar_shadow;
    sb::Handle<sb::AudioStreamPlayer> audio_start;
    sb::Handle<sb::AudioStreamPlayer> audio_player;
    // The clock beside the bar; the sibling named "TimerIcon" when empty.
    sb::Handle<sb::Node2D> timer_icon;

    bool disable_timer = false;

    // --- operations -----------------------------------------------------------------------------
    void initialize(double time, double time_plus_extra) override;
    void set_disable_timer(bool disabled) override { disable_timer = disabled; }
    void start_timer();
    void stop_timer() override;
    void confirm_failure() override;

    bool is_started() const { return started_; }
    double get_time() const { return time_; }
    double get_original_time() const { return original_time_; }

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    void connect_to_characters();
    void on_timeout();
    void set_fraction(TimerBar* b, TimerBar* shadow, float full_width, float fraction);
    sb::Node2D* icon() const;

    double time_ = 0.0;
    double original_time_ = 0.0;
    std::shared_ptr<sb::Tween> bar_animation_;
    bool started_ = false;
    float original_extra_size_x_ = 0.0f;
    float original_size_x_ = 0.0f;
    bool timeout_connected_ = false;
    bool characters_pending_ = false;
    std::vector<sb::Handle<PlayerChara>> connected_;
};

// A new "scenes/level_timer".
std::unique_ptr<LevelTimer> build_level_timer_scene();

}  // namespace sb::game
