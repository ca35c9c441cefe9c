// The short screen between a won level and the next: it shows the three-digit number of the level
// just won, rolls the digits that change to the next number, bounces, and 1.8 s after it entered
// tells the level loader (through the end signal) to load the next level. The loader makes a new
// screen for every transition and may cancel it by disconnecting and freeing it.
//
// Timeline: 0 s chains sound and rolling start; 0.8 s change sound; 1.0 s rolling ends and
// everything bounces (until 1.3 s); 1.8 s the end signal fires and the screen frees itself.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/timer.hpp"
#include "engine/render/texture_registry.hpp"

namespace sb {
class Tween;
}

namespace sb::game {

// A line of counter text. Digits come from the counter's digit sheet (ten cells of 12 by 16 in a
// row); without the sheet, and for other characters such as '/', from blocky built-in glyphs.
class CounterLabel : public sb::Node2D {
  public:
    explicit CounterLabel(std::string name = "CounterLabel") : Node2D(std::move(name)) {}
    static constexpr float GLYPH_SCALE = 4.0f;     // pixels per built-in glyph cell
    static constexpr float GLYPH_ADVANCE = 16.0f;  // one character's width with its gap
    static constexpr int SHEET_DIGIT_WIDTH = 12;
    static constexpr int SHEET_DIGIT_HEIGHT = 16;

    std::string text;
    Color text_color{1.0f, 1.0f, 1.0f, 1.0f};
    sb::Texture digits;  // the digit sheet; invalid: built-in glyphs

    void draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) override;
    // Two value animations of the vertical position from where it is now: down, then back up.
    void bounce();
};

// One digit of the counter. Its single child carries the incoming digit and moves with it.
class ChangingLevelNumberController : public CounterLabel {
  public:
    static constexpr float DISTANCE = 60.0f;
    static constexpr float BOUNCE_DISTANCE = 3.0f;
    static constexpr double DURATION = 1.0;
    static constexpr double BOUNCE_DURATION = 0.15;

    explicit ChangingLevelNumberController(std::string name = "Digit");

    CounterLabel* incoming() const { return incoming_; }
    // Rolls to `number` (one character); returns the finished signal of the animation.
    Signal<>& change_to(const std::string& number);

  private:
    CounterLabel* incoming_ = nullptr;
    std::shared_ptr<Tween> tween_;
};

class LevelCounterScreen : public sb::Node2D {
  public:
    static constexpr double SOUND_DELAY = 0.8;  // after entering, the change sound
    static constexpr double END_DELAY = 0.8;    // after the rolling ends, the end signal

    LevelCounterScreen();

    // Hundreds, tens, units, left to right.
    std::array<ChangingLevelNumberController*, 3> number_labels{};
    // Bounces with the digits.
    CounterLabel* total_label = nullptr;
    // The chains sound, played when the transition starts; by default the screen's own player.
    std::function<void()> audio_chains;
    // Handed over by the level loader: the sound that marks the change of number.
    std::function<void()> audio;

    // `number` is three digit characters.
    void set_level_number(const std::string& number);
    // Starts the transition to `number` and returns the end signal.
    Signal<>& change_level_to_number(const std::string& number);
    // The end signal again, for cancelling.
    Signal<>& get_signal() { return end_timer_ref_->timeout; }

  protected:
    // Dresses the screen with its art and its chains sound once it is in a tree.
    void ready() override;

  private:
    void on_rolling_finished();

    std::unique_ptr<sb::Timer> end_timer_;  // owned here until placed under the screen
    sb::Timer* end_timer_ref_ = nullptr;
    sb::Timer* sound_timer_ = nullptr;
};

// The scene "scenes/level_counter_screen".
std::unique_ptr<LevelCounterScreen> build_level_counter_screen();

}  // namespace sb::game
