// A one-shot countdown of the character's motor (coyote time, jump buffer, jump cooldown). It runs
// on the fixed-rate clock and is ticked by the character itself at the start of each fixed step,
// so a timer started in a step is running for exactly ceil(wait_time / step) steps, the same on
// every machine and in every replay.
#pragma once

namespace sb::game {

class MotorTimer {
  public:
    explicit MotorTimer(double seconds = 0.0) : wait_time(seconds) {}

    // Length in seconds; a setting of the character scene.
    double wait_time = 0.0;

    void start() {
        time_left_ = wait_time;
        running_ = wait_time > 0.0;
    }
    void stop() {
        running_ = false;
        time_left_ = 0.0;
    }
    bool is_stopped() const { return !running_; }
    bool is_running() const { return running_; }
    double time_left() const { return running_ ? time_left_ : 0.0; }

    void tick(double delta) {
        if (!running_) return;
        time_left_ -= delta;
        // The slack keeps 6 steps of 1/60 s equal to 0.1 s despite rounding.
        if (time_left_ <= 1e-9) stop();
    }

  private:
    double time_left_ = 0.0;
    bool running_ = false;
};

}  // namespace sb::game
