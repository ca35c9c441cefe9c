// The scene tree's node: a name, a parent, ordered children and groups, with per-frame and
// fixed-rate updates. Parents own their children. Entering the tree calls `enter_tree` top-down
// and then `ready` bottom-up (once per node); leaving calls `exit_tree` bottom-up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/signal.hpp"

namespace sb {

class SceneTree;
class Tween;

class Node {
  public:
    enum class ProcessMode {
        Inherit,     // follow the parent (the root counts as Pausable)
        Pausable,    // runs only while the tree is not paused
        WhenPaused,  // runs only while the tree is paused
        Always,      // runs paused or not
        Disabled,    // never runs
    };

    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity and hierarchy -----------------------------------------------------------
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    Node* parent() const { return parent_; }
    size_t child_count() const { return children_.size(); }
    Node* child(size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    int index_in_parent() const;

    // Takes ownership; enters the tree when this node is inside one. Returns the child.
    Node* add_child(std::unique_ptr<Node> child);
    template <class T, class... A>
    T* add(A&&... args) {
        return static_cast<T*>(add_child(std::make_unique<T>(std::forward<A>(args)...)));
    }
    template <class T>
    T* add_child_typed(std::unique_ptr<T> child) {
        return static_cast<T*>(add_child(std::unique_ptr<Node>(std::move(child))));
    }
    // Leaves the tree and hands ownership back; nullptr if `child` is not a child.
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, size_t to_index);

    // "a/b/c" relative to this node, ".." for the parent; nullptr when absent.
    Node* get_node(const std::string& path) const;
    template <class T>
    T* get_node_as(const std::string& path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    Node* find_child(const std::string& name, bool recursive = true) const;
    bool is_ancestor_of(const Node* other) const;

    // --- groups -----------------------------------------------------------------------------
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(const std::string& group) const;
    const std::vector<std::string>& groups() const { return groups_; }

    // --- tree membership --------------------------------------------------------------------
    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    bool is_ready() const { return ready_done_; }

    // --- updates ------------------------------------------------------------------------------
    void set_process_mode(ProcessMode mode);
    ProcessMode process_mode() const { return process_mode_; }
    // Whether updates reach this node now, given the tree's pause state.
    bool can_process() const;
    void set_process(bool on) { process_enabled_ = on; }
    void set_physics_process(bool on) { physics_process_enabled_ = on; }
    bool is_processing() const { return process_enabled_; }
    bool is_physics_processing() const { return physics_process_enabled_; }

    // --- freeing ------------------------------------------------------------------------------
    // Frees the node (and its children) at the end of the frame.
    void queue_free();
    bool is_queued_for_deletion() const { return queued_for_deletion_; }
    // No node, or one on its way out: either way nothing to use.
    static bool is_going(const Node* node) { return !node || node->is_queued_for_deletion(); }

    // --- helpers ------------------------------------------------------------------------------
    Handle<Node> handle() { return Handle<Node>(this); }
    // Runs at the end of the current frame of this node's tree (at once when not in a tree).
    void call_deferred(std::function<void()> fn);
    // A tween bound to this node: it stops when the node is freed and pauses with it. Created while
    // the measured frame rate is below 60, it runs on the fixed-rate clock.
    std::shared_ptr<Tween> create_tween();

    Signal<> tree_entered;
    Signal<> tree_exiting;
    Signal<> ready_signal;

  protected:
    virtual void enter_tree() {}
    virtual void ready() {}
    virtual void exit_tree() {}
    virtual void process(double /*delta*/) {}
    virtual void physics_process(double /*delta*/) {}

  private:
    friend class SceneTree;
    friend std::shared_ptr<detail::Anchor> detail::anchor_of(Node*);

    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    ProcessMode resolved_mode() const;

    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    SceneTree* tree_ = nullptr;
    std::shared_ptr<detail::Anchor> anchor_;
    ProcessMode process_mode_ = ProcessMode::Inherit;
    bool process_enabled_ = true;
    bool physics_process_enabled_ = true;
    bool ready_done_ = false;
    bool queued_for_deletion_ = false;
    int order_index_ = -1;  // slot in the tree's update order, -1 when absent
};

}  // namespace sb
