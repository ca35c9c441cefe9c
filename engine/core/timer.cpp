/*
 * Counts time_left_ down on whichever update clock selects and emits timeout last, so a receiver
 * can start or stop the timer without being overwritten.
 */
#include "engine/core/timer.hpp"

namespace sb {

void Timer::start(double seconds) {
    if (seconds >= 0.0) wait_time = seconds;
    time_left_ = wait_time;
    running_ = true;
}

void Timer::stop() {
    running_ = false;
    time_left_ = 0.0;
}

void Timer::ready() {
    if (autostart) start();
}

void Timer::process(double delta) {
    if (clock == Clock::Idle) advance(delta);
}

void Timer::physics_process(double delta) {
    if (clock == Clock::Physics) advance(delta);
}

void Timer::advance(double delta) {
    if (!running_ || paused_) return;
    time_left_ -= delta;
    if (time_left_ > 1e-9) return;
    if (one_shot) {
        running_ = false;
        time_left_ = 0.0;
    } else {
        // Keeps the overshoot: with wait_time 1.0, reaching -0.05 leaves 0.95. At most one timeout
        // fires per update.
        time_left_ += wait_time;
        if (time_left_ <= 0.0) time_left_ = wait_time;
    }
    timeout.emit();
}

}  // namespace sb
