/*
 * Keeps the node hierarchy and tells the SceneTree about each change to it. Adding a child to a
 * node inside a tree runs the enter pass over the whole branch and then the ready pass; removing
 * one runs the exit pass before ownership is handed back. A node's own group list outlives its
 * tree membership and is registered again on entry. Callbacks may change the hierarchy during
 * these passes, so the loops index the live child list and check `tree_` again.
 */
#include "engine/core/node.hpp"

#include <algorithm>
#include <cassert>

#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"

namespace sb {

namespace detail {
// The anchor is made on first request and shared by every later handle to the node. `node` must
// not be null.
std::shared_ptr<Anchor> anchor_of(Node* node) {
    if (!node->anchor_) {
        node->anchor_ = std::make_shared<Anchor>();
        node->anchor_->node = node;
    }
    return node->anchor_;
}

// Without an owner in a tree there is no queue to wait in, so the call runs before this returns.
void defer_on(Node* owner, std::function<void()> fn) {
    if (owner && owner->tree())
        owner->tree()->call_deferred(std::move(fn));
    else
        fn();
}

Connection next_connection_id() {
    static Connection next = 0;
    // Ids count up from 1, which leaves 0 free.
    return ++next;
}
}  // namespace detail

Node::Node(std::string name) : name_(std::move(name)) {}

// Destruction does not run exit_tree or leave groups, so a node inside a tree has to be taken out
// with remove_child first.
Node::~Node() {
    // Cleared before the children go, so a child's destructor already finds handles to this node
    // absent.
    if (anchor_) anchor_->node = nullptr;
    // Children go first, youngest last, so that handles to them are already clear when a child's
    // destructor looks at its siblings.
    while (!children_.empty()) children_.pop_back();
}

int Node::index_in_parent() const {
    if (!parent_) return -1;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    assert(child && "add_child(nullptr)");
    if (!child) return nullptr;
    if (child->parent_) {
        // Already somewhere else: move it rather than own it twice.
        auto owned = child->parent_->remove_child(child.get());
        // `child` and `owned` both point at the node here; releasing one without deleting leaves a
        // single owner.
        child.release();
        child = std::move(owned);
    }
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    if (tree_) {
        // The whole branch enters before any of it becomes ready, so ready() can rely on its
        // descendants being in the tree.
        raw->propagate_enter(tree_);
        raw->propagate_ready();
    }
    return raw;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() != child) continue;
        // The child is still listed and still has its parent here, so its exit_tree can look
        // around the old hierarchy.
        if (child->tree_) child->propagate_exit();
        // propagate_exit may have moved things around; find it again.
        auto it = std::find_if(children_.begin(), children_.end(),
                               [child](const auto& c) { return c.get() == child; });
        // Exit code has already removed the child itself, so there is no ownership left to return.
        if (it == children_.end()) return nullptr;
        std::unique_ptr<Node> owned = std::move(*it);
        children_.erase(it);
        owned->parent_ = nullptr;
        return owned;
    }
    return nullptr;
}

void Node::move_child(Node* child, size_t to_index) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    // The index counts places after the child was taken out: moving A to 1 in A, B, C gives B, A,
    // C. Too large an index means last.
    to_index = std::min(to_index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(to_index), std::move(owned));
    // No enter or exit runs for a move, so the update order has to be marked stale here.
    if (tree_) tree_->order_dirty_ = true;
}

// Walks one path part at a time. Empty parts and "." stay put, so "" gives this node and "a//b"
// equals "a/b". Going above the topmost node gives null and ends the walk. Among children of the
// same name the first wins.
Node* Node::get_node(const std::string& path) const {
    const Node* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            at = at->parent_;
        } else if (!part.empty() && part != ".") {
            const Node* next = nullptr;
            for (const auto& c : at->children_)
                if (c->name_ == part) {
                    next = c.get();
                    break;
                }
            at = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(at);
}

Node* Node::find_child(const std::string& name, bool recursive) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    // The direct children were all checked first, so a near match beats a deeper one.
    if (recursive)
        for (const auto& c : children_)
            if (Node* found = c->find_child(name, true)) return found;
    return nullptr;
}

bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void Node::add_to_group(const std::string& group) {
    if (is_in_group(group)) return;
    groups_.push_back(group);
    // Outside a tree only the name is kept; propagate_enter registers it later.
    if (tree_) tree_->group_add(this, group);
}

void Node::remove_from_group(const std::string& group) {
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end()) return;
    groups_.erase(it);
    if (tree_) tree_->group_remove(this, group);
}

bool Node::is_in_group(const std::string& group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::set_process_mode(ProcessMode mode) {
    process_mode_ = mode;
}

Node::ProcessMode Node::resolved_mode() const {
    // The nearest node with a mode of its own decides, this one included.
    for (const Node* n = this; n; n = n->parent_)
        if (n->process_mode_ != ProcessMode::Inherit) return n->process_mode_;
    return ProcessMode::Pausable;
}

bool Node::can_process() const {
    if (!tree_) return false;
    switch (resolved_mode()) {
        case ProcessMode::Always:
            return true;
        case ProcessMode::Disabled:
            return false;
        case ProcessMode::WhenPaused:
            return tree_->is_paused();
        default:
            return !tree_->is_paused();
    }
}

void Node::queue_free() {
    if (queued_for_deletion_) return;
    // The flag also makes process_nodes skip the node for the rest of the frame.
    queued_for_deletion_ = true;
    if (tree_) tree_->queue_delete(this);
    // A node outside any tree is freed by whoever owns it, or when it enters a tree.
}

void Node::call_deferred(std::function<void()> fn) {
    detail::defer_on(this, std::move(fn));
}

std::shared_ptr<Tween> Node::create_tween() {
    auto tween = std::make_shared<Tween>();
    tween->bind_node(this);
    if (tree_) {
        // The rate is checked once, at creation: an average of 50 selects the physics clock, while
        // 59.7 leaves the clock alone.
        if (tree_->measured_fps() < 59.5) tween->set_process_mode(Tween::Clock::Physics);
        tree_->adopt_tween(tween);
    }
    return tween;
}

void Node::propagate_enter(SceneTree* tree) {
    // Set before any callback, so that children added by enter_tree enter through add_child at
    // once; the loop below then skips them.
    tree_ = tree;
    tree->node_entered(this);
    for (const auto& g : groups_) tree->group_add(this, g);
    enter_tree();
    tree_entered.emit();
    // Children may be added by enter_tree; iterate by index.
    for (size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->tree_) children_[i]->propagate_enter(tree);
    // Picks up a queue_free made while the node had no tree to queue it.
    if (queued_for_deletion_) tree->queue_delete(this);
}

void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->tree_) children_[i]->propagate_ready();
    if (!ready_done_ && tree_) {
        // Set before ready() so that a nested pass cannot run it twice. It is not reset on exit,
        // so entering a tree again does not repeat ready().
        ready_done_ = true;
        ready();
        ready_signal.emit();
    }
}

void Node::propagate_exit() {
    for (size_t i = children_.size(); i-- > 0;)
        if (children_[i]->tree_) children_[i]->propagate_exit();
    if (!tree_) return;
    tree_exiting.emit();
    exit_tree();
    SceneTree* tree = tree_;
    for (const auto& g : groups_) tree->group_remove(this, g);
    tree->node_exiting(this);
    // Cleared last, so exit_tree and the signal handlers can still use tree().
    tree_ = nullptr;
}

}  // namespace sb
