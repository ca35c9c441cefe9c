/*
 * Drives a tree of nodes frame by frame. Each iteration turns elapsed time into fixed physics
 * steps, then runs one idle pass; both go through nodes, timers and tweens in that order and end
 * with a flush. The flush runs deferred calls and then frees queued nodes, so neither happens in
 * the middle of a node pass. Nodes report entering, leaving and group changes, which keeps the
 * cached update order and the group lists in step with the hierarchy.
 */
#include "engine/core/scene_tree.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/tween.hpp"

namespace sb {

namespace {
constexpr size_t FPS_WINDOW = 30;
}

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
    // The root has no parent to add it, so it is entered and made ready by hand.
    root_->propagate_enter(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    // Leave the tree properly so nodes see exit_tree, then drop everything.
    root_->propagate_exit();
    // Calls still waiting are dropped without running.
    deferred_.clear();
    delete_queue_.clear();
    // The nodes go while the tree's other members still exist, since this runs before member
    // destruction.
    root_.reset();
    tweens_.clear();
    timers_.clear();
}

void SceneTree::set_paused(bool paused) {
    paused_ = paused;
}

std::vector<Node*> SceneTree::get_nodes_in_group(const std::string& group) const {
    auto it = groups_.find(group);
    // Returns a copy, so callers can change the group while going through it.
    return it == groups_.end() ? std::vector<Node*>{} : it->second;
}

Node* SceneTree::get_first_node_in_group(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() || it->second.empty() ? nullptr : it->second.front();
}

void SceneTree::call_group(const std::string& group, const std::function<void(Node*)>& fn) const {
    // Handles rather than pointers: `fn` may free other members, and those are then skipped.
    // Members that join during the calls are not visited.
    std::vector<Handle<Node>> members;
    for (Node* n : get_nodes_in_group(group)) members.emplace_back(n);
    for (auto& h : members)
        if (Node* n = h.get()) fn(n);
}

size_t SceneTree::group_size(const std::string& group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? 0 : it->second.size();
}

void SceneTree::call_deferred(std::function<void()> fn) {
    deferred_.push_back(std::move(fn));
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always,
                                                        bool process_in_physics) {
    auto timer = std::make_shared<SceneTreeTimer>();
    timer->time_left = seconds;
    timer->process_always = process_always;
    timer->process_in_physics = process_in_physics;
    timers_.push_back(timer);
    return timer;
}

std::shared_ptr<Tween> SceneTree::create_tween() {
    auto tween = std::make_shared<Tween>();
    if (measured_fps() < 59.5) tween->set_process_mode(Tween::Clock::Physics);
    adopt_tween(tween);
    return tween;
}

void SceneTree::adopt_tween(const std::shared_ptr<Tween>& tween) {
    tweens_.push_back(tween);
}

double SceneTree::measured_fps() const {
    // Until the window is full the nominal rate is reported, so a slow first frame does not count
    // as a slow game.
    if (recent_deltas_.size() < FPS_WINDOW) return PHYSICS_TICKS_PER_SECOND;
    double sum = 0.0;
    for (double d : recent_deltas_) sum += d;
    // Frames divided by their total time: 30 frames of 0.02 s give 30 / 0.6 = 50.
    return sum > 0.0 ? recent_deltas_.size() / sum : PHYSICS_TICKS_PER_SECOND;
}

void SceneTree::iteration(double frame_delta) {
    // One NaN or infinity would stay in the accumulator and upset later frames, so bad times count
    // as zero.
    if (!std::isfinite(frame_delta) || frame_delta < 0.0) frame_delta = 0.0;
    if (recent_deltas_.size() < FPS_WINDOW)
        recent_deltas_.push_back(frame_delta);
    else
        recent_deltas_[recent_pos_++ % FPS_WINDOW] = frame_delta;

    // Time left over from earlier frames counts too. With steps of 1/60 s, a 0.04 s frame allows
    // two steps and leaves about 0.0067 s for the next frame.
    accumulator_ += frame_delta;
    int steps = 0;
    // A small tolerance so that frames of exactly 1/60 s give exactly one step each.
    while (accumulator_ + 1e-9 >= PHYSICS_DELTA && steps < max_physics_steps_) {
        accumulator_ -= PHYSICS_DELTA;
        physics_step();
        ++steps;
    }
    // After a long stall, drop what could not be caught up rather than spiral.
    if (steps == max_physics_steps_ && accumulator_ >= PHYSICS_DELTA) accumulator_ = 0.0;
    // The tolerance can allow a step slightly early and leave a tiny negative rest.
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    last_physics_steps_ = steps;

    process_frame.emit(frame_delta);
    process_nodes(frame_delta, false);
    process_timers(frame_delta, false);
    process_tweens(frame_delta, false);
    flush();
    ++frame_count_;
}

void SceneTree::physics_step() {
    // Handlers of this signal run before any node's physics_process in the step; those of
    // physics_frame_end run after the tweens but before the flush.
    physics_frame.emit();
    process_nodes(PHYSICS_DELTA, true);
    process_timers(PHYSICS_DELTA, true);
    process_tweens(PHYSICS_DELTA, true);
    physics_frame_end.emit();
    flush();
    ++physics_frame_count_;
}

void SceneTree::flush() {
    // Deferred calls come first, so a node they queue for deletion is freed in this same flush.
    flush_deferred();
    flush_deletes();
    // Frees can run exit_tree code that defers more calls.
    if (!deferred_.empty()) flush_deferred();
}

void SceneTree::node_entered(Node* node) {
    (void)node;
    order_dirty_ = true;
}

void SceneTree::node_exiting(Node* node) {
    // The slot is emptied at once because a pass may be running over order_, and the node may be
    // destroyed before the next rebuild. The comparison guards against clearing a slot that now
    // holds another node.
    if (node->order_index_ >= 0 && static_cast<size_t>(node->order_index_) < order_.size() &&
        order_[static_cast<size_t>(node->order_index_)] == node)
        order_[static_cast<size_t>(node->order_index_)] = nullptr;
    node->order_index_ = -1;
    order_dirty_ = true;
}

void SceneTree::group_add(Node* node, const std::string& group) {
    auto& members = groups_[group];
    // Keeps a node from being listed twice, and keeps members in the order they joined.
    if (std::find(members.begin(), members.end(), node) == members.end()) members.push_back(node);
}

void SceneTree::group_remove(Node* node, const std::string& group) {
    auto it = groups_.find(group);
    if (it == groups_.end()) return;
    auto& members = it->second;
    members.erase(std::remove(members.begin(), members.end(), node), members.end());
}

void SceneTree::queue_delete(Node* node) {
    // Stored as a Handle, so an entry whose node is freed some other way first reads as absent.
    delete_queue_.emplace_back(node);
}

void SceneTree::rebuild_order() {
    // Old slots are reset first, so that no node keeps an index from the previous order.
    for (Node* n : order_)
        if (n) n->order_index_ = -1;
    order_.clear();
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->order_index_ = static_cast<int>(order_.size());
        order_.push_back(n);
        // Pushed last to first because the stack pops from the back: a root with A (holding A1)
        // and B gives root, A, A1, B.
        for (size_t i = n->children_.size(); i-- > 0;) stack.push_back(n->children_[i].get());
    }
    order_dirty_ = false;
}

void SceneTree::process_nodes(double delta, bool physics) {
    if (order_dirty_) rebuild_order();
    // Nodes added during this pass wait for the next one; nodes leaving clear their slot.
    size_t count = order_.size();
    for (size_t i = 0; i < count && i < order_.size(); ++i) {
        Node* n = order_[i];
        // The slot is empty if the node left earlier in this pass. Nodes queued for deletion or
        // not yet ready get no updates.
        if (!n || n->queued_for_deletion_ || !n->ready_done_) continue;
        if (physics ? !n->physics_process_enabled_ : !n->process_enabled_) continue;
        if (!n->can_process()) continue;
        if (physics)
            n->physics_process(delta);
        else
            n->process(delta);
    }
}

void SceneTree::process_timers(double delta, bool physics) {
    if (timers_.empty()) return;
    std::vector<std::shared_ptr<SceneTreeTimer>> fired;
    for (auto& t : timers_) {
        if (t->process_in_physics != physics || t->cancelled_) continue;
        // A paused timer keeps its remaining time.
        if (paused_ && !t->process_always) continue;
        t->time_left -= delta;
        // The tolerance absorbs rounding from repeated subtraction, which could otherwise delay a
        // timer by one step.
        if (t->time_left <= 1e-9) fired.push_back(t);
    }
    // Expired timers are taken out before any timeout is emitted, so a handler may create new
    // timers without disturbing a loop over timers_.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [&](const auto& t) {
                                     return t->cancelled_ ||
                                            std::find(fired.begin(), fired.end(), t) != fired.end();
                                 }),
                  timers_.end());
    for (auto& t : fired) {
        t->time_left = 0.0;
        t->timeout.emit();
    }
}

void SceneTree::process_tweens(double delta, bool physics) {
    if (tweens_.empty()) return;
    Tween::Clock clock = physics ? Tween::Clock::Physics : Tween::Clock::Idle;
    // Tweens created during this pass start with the next one.
    std::vector<std::shared_ptr<Tween>> current = tweens_;
    for (auto& t : current) {
        if (!t->is_valid() || t->clock() != clock) continue;
        if (t->is_bound()) {
            Node* n = t->bound_node();
            if (!n) {
                // The bound node has been destroyed, so the tween is ended and the sweep below can
                // drop it.
                t->kill();
                continue;
            }
            if (t->pause_mode() == Tween::PauseMode::Bound && !n->can_process()) continue;
            // A node that is only out of the tree for now holds its tween still instead of ending
            // it.
            if (!n->is_inside_tree()) continue;
        } else if (t->pause_mode() != Tween::PauseMode::Process && paused_) {
            continue;
        }
        // Stop halts during a pause even if the bound node itself keeps running.
        if (t->pause_mode() == Tween::PauseMode::Stop && paused_) continue;
        t->step(delta);
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const auto& t) { return !t->is_valid(); }),
                  tweens_.end());
}

void SceneTree::flush_deferred() {
    // Calls deferred while flushing run in this same flush, after the ones before them.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out before the call, because a call that defers another can reallocate deferred_
        // under the running function.
        auto fn = std::move(deferred_[i]);
        fn();
    }
    deferred_.clear();
}

void SceneTree::flush_deletes() {
    // Freeing a node can queue more nodes, so batches are taken until none are left.
    while (!delete_queue_.empty()) {
        std::vector<Handle<Node>> batch;
        batch.swap(delete_queue_);
        for (auto& h : batch) {
            Node* n = h.get();
            if (!n) continue;  // freed with an ancestor already
            if (Node* p = n->parent_) {
                // Going through the parent runs the exit pass over the branch before `owned`
                // destroys it.
                auto owned = p->remove_child(n);
                owned.reset();
            } else if (n == root_.get()) {
                // Without this reset the root would be skipped by every later update pass.
                n->queued_for_deletion_ = false;  // the root stays
            }
        }
    }
}

}  // namespace sb
