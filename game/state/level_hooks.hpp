// What the level controller and the characters need from nodes that other parts of the game build:
// the level timer, the speedrun timer display and the quantum managers. Each of those classes also
// derives from the matching interface here, so the controller reaches them without knowing their
// classes.
#pragma once

#include <vector>

namespace sb::game {

class LevelTimerInterface {
  public:
    virtual ~LevelTimerInterface() = default;
    // The normal bar runs `time` seconds; the level fails only after `time_with_extra`.
    virtual void initialize(double time, double time_with_extra) = 0;
    // A disabled timer shows its bar but never starts.
    virtual void set_disable_timer(bool disabled) = 0;
    virtual void stop_timer() = 0;
    // After a time-out: shows the failure and reloads the level a moment later.
    virtual void confirm_failure() = 0;
};

class SpeedrunTimerInterface {
  public:
    virtual ~SpeedrunTimerInterface() = default;
    virtual void change_number_colors_for_end_credits() = 0;
};

class QuantumManagerInterface {
  public:
    virtual ~QuantumManagerInterface() = default;
    // One flag per cube, true when the cube is present.
    virtual std::vector<bool> get_cubes_states() = 0;
    // Draws an arrangement that differs from `previous` and returns it.
    virtual std::vector<bool> initialize(const std::vector<bool>& previous) = 0;
};

}  // namespace sb::game
