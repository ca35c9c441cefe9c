// An area: detects bodies and other areas that overlap it, without blocking anything.
//
// Overlaps are worked out at the end of every fixed step; entered and exited signals fire once per
// overlap, in a stable order (for each area in creation order: exits, then enters, each in the
// other objects' creation order). A body or area that leaves the tree while inside fires its exit
// at once, and so does an area leaving the tree for everything inside it. Turning `monitoring` off
// fires every exit at once; turning it on again fires enters for what already overlaps at the end
// of the next step.
#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "engine/physics/collision_object_2d.hpp"

namespace sb {

class Area2D : public CollisionObject2D {
  public:
    explicit Area2D(std::string name = "Area2D") : CollisionObject2D(std::move(name), Type::Area) {}

    Signal<Node*> body_entered;
    Signal<Node*> body_exited;
    Signal<Node*> area_entered;
    Signal<Node*> area_exited;

    // Whether this area detects others.
    void set_monitoring(bool on);
    bool is_monitoring() const { return monitoring_; }
    // Whether other areas detect this one.
    void set_monitorable(bool on) { monitorable_ = on; }
    bool is_monitorable() const { return monitorable_; }

    // As of the end of the last fixed step, in creation order.
    std::vector<Node*> get_overlapping_bodies() const;
    std::vector<Node*> get_overlapping_areas() const;
    bool has_overlapping_bodies() const { return !bodies_.empty(); }
    bool has_overlapping_areas() const { return !areas_.empty(); }
    bool overlaps_body(const Node* body) const;
    bool overlaps_area(const Node* area) const;

    // Engine internal: the world keeps the sets of what is inside (object slots and handles).
    struct Inside {
        uint64_t serial;
        Handle<Node> node;
    };
    std::vector<Inside>& inside_bodies() { return bodies_; }
    std::vector<Inside>& inside_areas() { return areas_; }

  private:
    bool monitoring_ = true;
    bool monitorable_ = true;
    std::vector<Inside> bodies_;
    std::vector<Inside> areas_;
};

}  // namespace sb
