// The speedrun clock in a level: hours, minutes, seconds and milliseconds (one, two, two and three
// digits, a dot between groups) drawn with the counters' digit pictures, from Global's speedrun
// time, which the level loader advances. Shown only in story mode with the speedrun timer on; it
// stops changing at 9:59:59.999 while the clock itself counts on.
#pragma once

#include <array>
#include <memory>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/level/level_ui.hpp"
#include "game/state/level_hooks.hpp"

namespace sb::game {

// The digits a speedrun time shows, and whether it reached the display's end.
struct SpeedrunDigits {
    int hours = 0;
    std::array<int, 2> minutes{};
    std::array<int, 2> seconds{};
    std::array<int, 3> milliseconds{};
    bool max_reached = false;
    bool operator==(const SpeedrunDigits&) const = default;
};
SpeedrunDigits speedrun_digits(double seconds);

class SpeedrunTimer : public sb::Node2D, public SpeedrunTimerInterface {
  public:
    // Grey for a dark level, dim grey once the run is stopped.
    static constexpr sb::Color DARK_GREY{190 / 255.0f, 190 / 255.0f, 190 / 255.0f, 1.0f};
    static constexpr sb::Color STOPPED_GREY{105 / 255.0f, 105 / 255.0f, 105 / 255.0f, 1.0f};
    static constexpr double END_CREDITS_FADE = 1.0;  // s

    explicit SpeedrunTimer(std::string name = "speedrun_timer");

    // --- set in the scene -----------------------------------------------------------------------
    DigitFont numbers_font;
    sb::Handle<sb::Sprite2D> hours_sprite;
    std::array<sb::Handle<sb::Sprite2D>, 2> minutes_sprites;
    std::array<sb::Handle<sb::Sprite2D>, 2> seconds_sprites;
    std::array<sb::Handle<sb::Sprite2D>, 3> mili_sprites;
    std::array<sb::Handle<sb::ColorRect>, 2> color_rects;
    std::array<sb::Handle<sb::Node2D>, 3> dots;
    bool stop_visual_update = false;
    bool dark_colors = false;
    bool stopped_colors = false;

    void change_number_colors_for_end_credits() override;

    bool is_showing() const { return showing_; }
    bool max_reached() const { return max_reached_; }
    // The digits drawn now, as text ("1.02.05.500").
    std::string shown_text() const;

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    void update_display();
    void tint_digits(sb::Color color);
    // Every digit sprite and dot, in drawing order.
    std::vector<sb::Node2D*> digit_parts() const;

    bool showing_ = false;
    bool max_reached_ = false;
};

std::unique_ptr<SpeedrunTimer> build_speedrun_timer_scene();

}  // namespace sb::game
