// The scene tree: the root node, groups, pausing, one-shot timers, tweens, deferred calls and the
// frame loop with its fixed-rate accumulator.
//
// One frame (`iteration`) runs: as many fixed steps of 1/60 s as the accumulator holds (at most
// `max_physics_steps`), each followed by its deferred calls and frees; then the per-frame updates,
// timers and tweens, the deferred calls in the order made (calls deferred from deferred calls run
// in the same flush), and the frees of queued nodes.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/tween.hpp"

namespace sb {

class Tween;

// A one-shot timer made by `SceneTree::create_timer`.
class SceneTreeTimer {
  public:
    double time_left = 0.0;
    bool process_always = true;  // runs while the tree is paused
    bool process_in_physics = false;
    Signal<> timeout;
    void cancel() { cancelled_ = true; }
    bool is_cancelled() const { return cancelled_; }

  private:
    friend class SceneTree;
    bool cancelled_ = false;
};

class SceneTree {
  public:
    static constexpr int PHYSICS_TICKS_PER_SECOND = 60;
    static constexpr double PHYSICS_DELTA = 1.0 / PHYSICS_TICKS_PER_SECOND;

    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    Node* root() const { return root_.get(); }

    // --- pause ------------------------------------------------------------------------------
    void set_paused(bool paused);
    bool is_paused() const { return paused_; }

    // --- groups -----------------------------------------------------------------------------
    // Members in the order they joined.
    std::vector<Node*> get_nodes_in_group(const std::string& group) const;
    Node* get_first_node_in_group(const std::string& group) const;
    void call_group(const std::string& group, const std::function<void(Node*)>& fn) const;
    size_t group_size(const std::string& group) const;

    // --- deferred calls, timers, tweens -------------------------------------------------------
    void call_deferred(std::function<void()> fn);
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = true,
                                                 bool process_in_physics = false);
    // An unbound tween: pauses with the tree (unless set otherwise) and outlives any node.
    std::shared_ptr<Tween> create_tween();
    void adopt_tween(const std::shared_ptr<Tween>& tween);
    size_t tween_count() const { return tweens_.size(); }
    size_t timer_count() const { return timers_.size(); }

    // --- the frame loop -----------------------------------------------------------------------
    // Runs one frame of `frame_delta` seconds of real time.
    void iteration(double frame_delta);
    // Runs exactly one fixed step and its flushes, without touching the accumulator.
    void physics_step();
    void set_max_physics_steps(int n) { max_physics_steps_ = n; }
    int max_physics_steps() const { return max_physics_steps_; }
    uint64_t frames_drawn() const { return frame_count_; }
    uint64_t physics_frames() const { return physics_frame_count_; }
    // Steps run by the last `iteration`.
    int last_physics_steps() const { return last_physics_steps_; }
    // Frames per second measured over the last frames (60 until enough frames were seen).
    double measured_fps() const;
    // Seconds of fixed steps run so far; useful as a clock that pauses with nothing.
    double physics_time() const { return physics_frame_count_ * PHYSICS_DELTA; }

    // Emitted before the nodes' fixed-rate updates of each step, and after them.
    Signal<> physics_frame;
    Signal<> physics_frame_end;
    // Emitted before the nodes' per-frame updates.
    Signal<double> process_frame;

    // Long-lived services attached to the tree (the physics world, for instance), made on first
    // use.
    template <class T>
    T& service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end())
            it = services_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
        return *std::any_cast<std::shared_ptr<T>&>(it->second);
    }
    template <class T>
    T* find_service() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr
                                     : std::any_cast<std::shared_ptr<T>&>(it->second).get();
    }

    // Runs deferred calls and frees queued nodes now (also done at the end of every frame).
    void flush();

  private:
    friend class Node;

    void node_entered(Node* node);
    void node_exiting(Node* node);
    void group_add(Node* node, const std::string& group);
    void group_remove(Node* node, const std::string& group);
    void queue_delete(Node* node);
    void rebuild_order();
    void process_nodes(double delta, bool physics);
    void process_timers(double delta, bool physics);
    void process_tweens(double delta, bool physics);
    void flush_deferred();
    void flush_deletes();

    std::unique_ptr<Node> root_;
    bool paused_ = false;
    std::unordered_map<std::string, std::vector<Node*>> groups_;
    std::vector<std::function<void()>> deferred_;
    std::vector<Handle<Node>> delete_queue_;
    std::vector<std::shared_ptr<SceneTreeTimer>> timers_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<Node*> order_;
    bool order_dirty_ = true;
    double accumulator_ = 0.0;
    int max_physics_steps_ = 8;
    int last_physics_steps_ = 0;
    uint64_t frame_count_ = 0;
    uint64_t physics_frame_count_ = 0;
    std::vector<double> recent_deltas_;
    size_t recent_pos_ = 0;
    std::unordered_map<std::type_index, std::any> services_;
};

}  // namespace sb
