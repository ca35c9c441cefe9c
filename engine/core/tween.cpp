/*
 * Turns elapsed time into eased values and runs a tween's steps in order. Each update passes its
 * scaled delta to the unfinished tweeners of the current step, which report a negative number
 * while running or their unused time once finished. When the whole step is done, that unused time
 * flows into the next step within the same call, so short steps don't lose time to frame
 * boundaries. User callbacks and signals run in the middle of this, so the killed and done flags
 * are checked again as it goes.
 */
#include "engine/core/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"

namespace sb {

namespace {

// Frame times summed in floating point land a hair short of round durations; forgive that.
constexpr double kTimeEpsilon = 1e-9;
constexpr double kPi = 3.14159265358979323846;

// "In" forms of the classic easing curves: f(0) = 0, f(1) = 1.
double ease_in(Trans trans, double t) {
    switch (trans) {
        case Trans::Linear:
            return t;
        case Trans::Sine:
            return 1.0 - std::cos(t * kPi / 2.0);
        case Trans::Quad:
            return t * t;
        case Trans::Cubic:
            return t * t * t;
        case Trans::Quart:
            return t * t * t * t;
        case Trans::Quint:
            return t * t * t * t * t;
        case Trans::Expo:
            return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case Trans::Circ:
            return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        case Trans::Back: {
            const double s = 1.70158;
            return t * t * ((s + 1.0) * t - s);
        }
        case Trans::Elastic: {
            if (t == 0.0 || t == 1.0) return t;
            // s is a quarter of the period p, so as t nears 1 the sine nears -1 and the negated
            // product nears 1.
            const double p = 0.3, s = p / 4.0;
            double u = t - 1.0;
            return -(std::pow(2.0, 10.0 * u) * std::sin((u - s) * (2.0 * kPi) / p));
        }
        case Trans::Bounce: {
            // In is the mirror of out.
            double u = 1.0 - t;
            double out;
            if (u < 1.0 / 2.75)
                out = 7.5625 * u * u;
            else if (u < 2.0 / 2.75) {
                u -= 1.5 / 2.75;
                out = 7.5625 * u * u + 0.75;
            } else if (u < 2.5 / 2.75) {
                u -= 2.25 / 2.75;
                out = 7.5625 * u * u + 0.9375;
            } else {
                u -= 2.625 / 2.75;
                out = 7.5625 * u * u + 0.984375;
            }
            return 1.0 - out;
        }
    }
    return t;
}

double ease_out(Trans trans, double t) {
    // Mirrors the in curve through the centre: Quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
    return 1.0 - ease_in(trans, 1.0 - t);
}

}  // namespace

double ease_value(Trans trans, Ease ease, double t) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (ease) {
        case Ease::In:
            return ease_in(trans, t);
        case Ease::Out:
            return ease_out(trans, t);
        case Ease::InOut:
            // Each half runs a full curve at half height: Quad at 0.25 gives 0.5 * 0.5 / 2 =
            // 0.125, and both halves meet at 0.5.
            return t < 0.5 ? ease_in(trans, t * 2.0) / 2.0
                           : 0.5 + ease_out(trans, t * 2.0 - 1.0) / 2.0;
        case Ease::OutIn:
            return t < 0.5 ? ease_out(trans, t * 2.0) / 2.0
                           : 0.5 + ease_in(trans, t * 2.0 - 1.0) / 2.0;
    }
    return t;
}

double PropertyTweenerBase::advance(double delta, double& t_out) {
    elapsed_ += delta;
    if (elapsed_ + kTimeEpsilon < delay_) {
        // A negative t_out tells the caller to leave the value untouched during the delay.
        t_out = -1.0;
        return -1.0;
    }
    double run = std::max(0.0, elapsed_ - delay_);
    if (duration_ <= 0.0 || run + kTimeEpsilon >= duration_) {
        t_out = 1.0;
        finished = true;
        // With delay 0.25, duration 0.5 and 0.8 elapsed, run is 0.55 and 0.05 is handed on.
        return std::max(0.0, duration_ <= 0.0 ? run : run - duration_);
    }
    t_out = run / duration_;
    return -1.0;
}

double CallbackTweener::step(double delta) {
    elapsed_ += delta;
    if (elapsed_ + kTimeEpsilon < delay_) return -1.0;
    finished = true;
    fn_();
    return std::max(0.0, elapsed_ - delay_);
}

double IntervalTweener::step(double delta) {
    elapsed_ += delta;
    if (elapsed_ + kTimeEpsilon < duration_) return -1.0;
    finished = true;
    return std::max(0.0, elapsed_ - duration_);
}

Tween& Tween::bind_node(Node* node) {
    bound_ = Handle<Node>(node);
    has_bound_ = node != nullptr;
    return *this;
}

void Tween::begin_step() {
    // Start values are read here, not when the tweener is appended, so they include what earlier
    // steps changed.
    for (auto& w : steps_[current_]) w->start();
    step_started_ = true;
}

bool Tween::step(double delta) {
    if (killed_ || done_) return false;
    if (paused_) return true;
    // has_bound_ tells a freed node from a tween that was never bound, since both give a null
    // handle.
    if (has_bound_ && !bound_.get()) {
        killed_ = true;
        return false;
    }
    if (steps_.empty()) {
        done_ = true;
        finished.emit();
        return false;
    }
    auto self = shared_from_this();  // a callback may drop the last outside reference
    double rest = delta * speed_scale_;
    while (!killed_ && !done_) {
        if (!step_started_) begin_step();
        double leftover = -1.0;
        bool all_done = true;
        for (auto& w : steps_[current_]) {
            if (w->finished) continue;
            double r = w->step(rest);
            if (killed_) return false;
            if (w->finished)
                leftover = leftover < 0.0 ? r : std::min(leftover, r);
            else
                all_done = false;
        }
        if (!all_done) break;
        step_finished.emit(static_cast<int>(current_));
        step_started_ = false;
        ++current_;
        rest = std::max(0.0, leftover);
        if (current_ >= steps_.size()) {
            ++loops_done_;
            loop_finished.emit(loops_done_);
            if (loops_ > 0 && loops_done_ >= loops_) {
                done_ = true;
                finished.emit();
                return false;
            }
            current_ = 0;
            for (auto& s : steps_)
                for (auto& w : s) w->restart();
            // An infinite loop of zero-length steps would never end this frame.
            if (rest <= 0.0) break;
        }
    }
    return !killed_ && !done_;
}

void Tween::complete() {
    if (killed_ || done_) return;
    auto self = shared_from_this();
    paused_ = false;
    // An endless tween is limited to the pass it is in; a finite one still runs all its remaining
    // loops.
    loops_ = loops_ == 0 ? loops_done_ + 1 : loops_;
    // Bounds the loop when steps make no progress, for instance after a callback pauses the tween.
    int guard = 0;
    while (is_valid() && guard++ < 10000) step(1e9);
}

}  // namespace sb
