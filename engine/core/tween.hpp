// Value animations: a tween runs steps one after another; the tweeners of one step run together.
// Tweeners animate a property through a getter and a setter, call a function, wait, or drive a
// method with an eased value. Transitions and easings follow the classic easing equations.
//
//   auto t = node->create_tween();
//   t->tween_property<float>(getter, setter, 10.0f, 0.5).set_trans(Trans::Sine);
//   t->tween_callback([]{ ... });
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"

namespace sb {

enum class Trans { Linear, Sine, Quint, Quart, Quad, Expo, Elastic, Cubic, Circ, Bounce, Back };
enum class Ease { In, Out, InOut, OutIn };

// The eased fraction of `t` in [0, 1] for a transition and easing.
double ease_value(Trans trans, Ease ease, double t);

class Tweener {
  public:
    virtual ~Tweener() = default;
    // Starts on the first update of its step.
    virtual void start() {}
    // Advances by `delta`; returns the time left over once finished, or a negative value.
    virtual double step(double delta) = 0;
    // Back to the beginning, for looping tweens.
    virtual void restart() { finished = false; }
    bool finished = false;
};

class PropertyTweenerBase : public Tweener {
  public:
    PropertyTweenerBase& set_trans(Trans t) {
        trans_ = t;
        return *this;
    }
    PropertyTweenerBase& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }
    PropertyTweenerBase& set_delay(double d) {
        delay_ = d;
        return *this;
    }

    void restart() override {
        finished = false;
        elapsed_ = 0.0;
    }

  protected:
    Trans trans_ = Trans::Linear;
    Ease ease_ = Ease::InOut;
    double delay_ = 0.0;
    double duration_ = 0.0;
    double elapsed_ = 0.0;
    double advance(double delta, double& t_out);
};

template <class T>
class PropertyTweener : public PropertyTweenerBase {
  public:
    PropertyTweener(std::function<T()> get, std::function<void(T)> set, T final_value,
                    double duration)
        : get_(std::move(get)), set_(std::move(set)), final_(final_value) {
        duration_ = duration;
    }
    PropertyTweener& from(T v) {
        from_ = v;
        has_from_ = true;
        return *this;
    }
    PropertyTweener& from_current() {
        has_from_ = false;
        return *this;
    }
    PropertyTweener& as_relative() {
        relative_ = true;
        return *this;
    }
    PropertyTweener& set_trans(Trans t) {
        trans_ = t;
        return *this;
    }
    PropertyTweener& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }
    PropertyTweener& set_delay(double d) {
        delay_ = d;
        return *this;
    }

    void start() override {
        start_ = has_from_ ? from_ : get_();
        target_ = relative_ ? start_ + final_ : final_;
        if (has_from_) set_(start_);
    }
    double step(double delta) override {
        double t = 0.0;
        double rest = advance(delta, t);
        if (t >= 0.0) {
            double e = ease_value(trans_, ease_, t);
            set_(t >= 1.0 ? target_ : lerp(start_, target_, static_cast<float>(e)));
        }
        return rest;
    }

  private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T final_{};
    T from_{};
    T start_{};
    T target_{};
    bool has_from_ = false;
    bool relative_ = false;
};

// Calls a function with the eased value from `from` to `to` over `duration`.
template <class T>
class MethodTweener : public PropertyTweenerBase {
  public:
    MethodTweener(std::function<void(T)> fn, T from, T to, double duration)
        : fn_(std::move(fn)), from_(from), to_(to) {
        duration_ = duration;
    }
    MethodTweener& set_trans(Trans t) {
        trans_ = t;
        return *this;
    }
    MethodTweener& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }
    MethodTweener& set_delay(double d) {
        delay_ = d;
        return *this;
    }
    double step(double delta) override {
        double t = 0.0;
        double rest = advance(delta, t);
        if (t >= 0.0)
            fn_(t >= 1.0 ? to_
                         : lerp(from_, to_, static_cast<float>(ease_value(trans_, ease_, t))));
        return rest;
    }

  private:
    std::function<void(T)> fn_;
    T from_{};
    T to_{};
};

class CallbackTweener : public Tweener {
  public:
    explicit CallbackTweener(std::function<void()> fn) : fn_(std::move(fn)) {}
    CallbackTweener& set_delay(double d) {
        delay_ = d;
        return *this;
    }
    double step(double delta) override;
    void restart() override {
        finished = false;
        elapsed_ = 0.0;
    }

  private:
    std::function<void()> fn_;
    double delay_ = 0.0;
    double elapsed_ = 0.0;
};

class IntervalTweener : public Tweener {
  public:
    explicit IntervalTweener(double seconds) : duration_(seconds) {}
    double step(double delta) override;
    void restart() override {
        finished = false;
        elapsed_ = 0.0;
    }

  private:
    double duration_;
    double elapsed_ = 0.0;
};

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    enum class Clock { Idle, Physics };
    enum class PauseMode { Bound, Stop, Process };

    // Appends a tweener: to a new step, or to the last step when parallel.
    template <class T>
    PropertyTweener<T>& tween_property(std::function<T()> get, std::function<void(T)> set,
                                       T final_value, double duration) {
        return append(std::make_unique<PropertyTweener<T>>(std::move(get), std::move(set),
                                                           final_value, duration));
    }
    // Animates `*field` directly; `field` must live as long as the tween (bind it to the owner).
    template <class T>
    PropertyTweener<T>& tween_field(T* field, T final_value, double duration) {
        return tween_property<T>([field] { return *field; }, [field](T v) { *field = v; },
                                 final_value, duration);
    }
    template <class T>
    MethodTweener<T>& tween_method(std::function<void(T)> fn, T from, T to, double duration) {
        return append(std::make_unique<MethodTweener<T>>(std::move(fn), from, to, duration));
    }
    CallbackTweener& tween_callback(std::function<void()> fn) {
        return append(std::make_unique<CallbackTweener>(std::move(fn)));
    }
    IntervalTweener& tween_interval(double seconds) {
        return append(std::make_unique<IntervalTweener>(seconds));
    }

    // All following tweeners join one step (true), or each starts a new one (false, the default).
    Tween& set_parallel(bool on = true) {
        parallel_ = on;
        return *this;
    }
    // The next tweener joins the last step.
    Tween& parallel() {
        next_parallel_ = true;
        return *this;
    }
    // The next tweener starts a new step even in parallel mode.
    Tween& chain() {
        next_chain_ = true;
        return *this;
    }
    // 0 loops forever; 1 (the default) runs once.
    Tween& set_loops(int loops = 0) {
        loops_ = loops;
        return *this;
    }
    Tween& set_process_mode(Clock clock) {
        clock_ = clock;
        return *this;
    }
    Tween& set_pause_mode(PauseMode mode) {
        pause_mode_ = mode;
        return *this;
    }
    Tween& set_speed_scale(double s) {
        speed_scale_ = s;
        return *this;
    }
    Tween& bind_node(Node* node);

    // Stops where it is; no more steps run and `finished` is not emitted.
    void kill() { killed_ = true; }
    // Completes at once: every remaining tweener jumps to its end (callbacks are called).
    void complete();
    void pause() { paused_ = true; }
    void play() { paused_ = false; }

    bool is_running() const { return !killed_ && !done_ && !paused_; }
    bool is_valid() const { return !killed_ && !done_; }
    Clock clock() const { return clock_; }
    PauseMode pause_mode() const { return pause_mode_; }
    Node* bound_node() const { return bound_.get(); }
    bool is_bound() const { return has_bound_; }

    // Advances by `delta` seconds; returns false once the tween has ended or was killed.
    bool step(double delta);

    Signal<> finished;
    Signal<int> loop_finished;
    Signal<int> step_finished;

  private:
    template <class W>
    W& append(std::unique_ptr<W> w) {
        W& ref = *w;
        bool join = !steps_.empty() && !next_chain_ && (parallel_ || next_parallel_);
        if (join)
            steps_.back().push_back(std::move(w));
        else
            steps_.emplace_back().push_back(std::move(w));
        next_parallel_ = false;
        next_chain_ = false;
        return ref;
    }
    void begin_step();

    std::vector<std::vector<std::unique_ptr<Tweener>>> steps_;
    size_t current_ = 0;
    bool step_started_ = false;
    bool parallel_ = false;
    bool next_parallel_ = false;
    bool next_chain_ = false;
    int loops_ = 1;
    int loops_done_ = 0;
    Clock clock_ = Clock::Idle;
    PauseMode pause_mode_ = PauseMode::Bound;
    double speed_scale_ = 1.0;
    Handle<Node> bound_;
    bool has_bound_ = false;
    bool killed_ = false;
    bool done_ = false;
    bool paused_ = false;
};

}  // namespace sb
