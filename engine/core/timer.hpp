// A timer node: counts down `wait_time` on the per-frame or fixed-rate clock and emits `timeout`.
// It pauses with its node's pause mode, unlike the tree's one-shot timers.
#pragma once

#include "engine/core/node.hpp"

namespace sb {

class Timer : public Node {
  public:
    enum class Clock { Idle, Physics };

    explicit Timer(std::string name = "Timer") : Node(std::move(name)) {}

    double wait_time = 1.0;
    bool one_shot = true;
    bool autostart = false;
    Clock clock = Clock::Idle;
    Signal<> timeout;

    // Starts (or restarts) with `seconds`, or with `wait_time` when negative.
    void start(double seconds = -1.0);
    void stop();
    bool is_stopped() const { return !running_; }
    double time_left() const { return running_ ? time_left_ : 0.0; }
    void set_paused(bool paused) { paused_ = paused; }
    bool is_paused() const { return paused_; }

  protected:
    void ready() override;
    void process(double delta) override;
    void physics_process(double delta) override;

  private:
    void advance(double delta);
    double time_left_ = 0.0;
    bool running_ = false;
    bool paused_ = false;
};

}  // namespace sb
