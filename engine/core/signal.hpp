// Signals: typed callbacks with one-shot and deferred connections.
//
// Emission works on a snapshot of the connections, so a receiver may connect, disconnect or free
// itself (or the emitter) during an emission. A connection made with an owner node is dropped as
// soon as that node is freed; a deferred connection runs at the end of the owner's frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/handle.hpp"

namespace sb {

enum ConnectFlags : unsigned {
    CONNECT_DEFAULT = 0,
    CONNECT_DEFERRED = 1,
    CONNECT_ONE_SHOT = 4,
};

using Connection = uint64_t;

namespace detail {
// Runs `fn` at the end of the frame of the tree `owner` is in, or at once when it has none.
void defer_on(Node* owner, std::function<void()> fn);
Connection next_connection_id();
}  // namespace detail

template <class... Args>
class Signal {
  public:
    using Callback = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { *alive_ = false; }

    Connection connect(Callback fn, unsigned flags = CONNECT_DEFAULT) {
        return add(nullptr, std::move(fn), flags);
    }
    // The connection lives only as long as `owner`; deferred calls go to the owner's frame.
    Connection connect(Node* owner, Callback fn, unsigned flags = CONNECT_DEFAULT) {
        return add(owner, std::move(fn), flags);
    }

    void disconnect(Connection id) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i]->id == id) {
                slots_[i]->alive = false;
                slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    bool is_connected(Connection id) const {
        for (const auto& s : slots_)
            if (s->id == id && s->alive && !owner_gone(*s)) return true;
        return false;
    }
    void disconnect_all() {
        for (auto& s : slots_) s->alive = false;
        slots_.clear();
    }
    size_t connection_count() const {
        size_t n = 0;
        for (const auto& s : slots_)
            if (s->alive && !owner_gone(*s)) ++n;
        return n;
    }

    void emit(Args... args) {
        if (slots_.empty()) return;
        auto alive = alive_;
        std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        for (auto& slot : snapshot) {
            if (!*alive) return;  // the emitter itself was destroyed by a receiver
            if (!slot->alive) continue;
            if (owner_gone(*slot)) {
                disconnect(slot->id);
                continue;
            }
            if (slot->flags & CONNECT_ONE_SHOT) disconnect(slot->id);
            if (slot->flags & CONNECT_DEFERRED) {
                auto bound = std::make_tuple(args...);
                std::weak_ptr<Slot> weak = slot;
                bool one_shot = slot->flags & CONNECT_ONE_SHOT;
                detail::defer_on(slot->owner.get(), [weak, bound, one_shot]() {
                    auto s = weak.lock();
                    if (!s || (!s->alive && !one_shot) || owner_gone(*s)) return;
                    std::apply(s->fn, bound);
                });
            } else {
                auto fn = slot->fn;  // the slot may be disconnected while it runs
                fn(args...);
            }
        }
    }

  private:
    struct Slot {
        Connection id = 0;
        Callback fn;
        Handle<Node> owner;
        bool has_owner = false;
        unsigned flags = 0;
        bool alive = true;
    };

    static bool owner_gone(const Slot& s) { return s.has_owner && !s.owner.get(); }

    Connection add(Node* owner, Callback fn, unsigned flags) {
        auto slot = std::make_shared<Slot>();
        slot->id = detail::next_connection_id();
        slot->fn = std::move(fn);
        slot->owner = Handle<Node>(owner);
        slot->has_owner = owner != nullptr;
        slot->flags = flags;
        slots_.push_back(slot);
        return slot->id;
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sb
