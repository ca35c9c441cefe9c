// Checked references between nodes. Scripts keep references to nodes that may free themselves;
// a Handle to a freed node reads as absent instead of dangling.
#pragma once

#include <memory>

namespace sb {

class Node;

namespace detail {
// One per live node; the node clears `node` in its destructor.
struct Anchor {
    Node* node = nullptr;
};
std::shared_ptr<Anchor> anchor_of(Node* node);
}  // namespace detail

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* node) {
        if (node) anchor_ = detail::anchor_of(static_cast<Node*>(node));
    }
    template <class U>
    Handle(const Handle<U>& other) : anchor_(other.anchor()) {
        static_assert(std::is_base_of_v<T, U>, "Handle<T> from Handle<U> needs U derived from T");
    }

    // The node, or nullptr once it has been destroyed.
    T* get() const { return anchor_ && anchor_->node ? static_cast<T*>(anchor_->node) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { anchor_.reset(); }

    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

  private:
    std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace sb
