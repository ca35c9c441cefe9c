/*
 * Answers overlap queries from two lists that the physics world maintains, so no shapes are tested
 * here and handles that no longer resolve are skipped.
 */
#include "engine/physics/area_2d.hpp"

#include <algorithm>

#include "engine/physics/physics_world.hpp"

namespace sb {

void Area2D::set_monitoring(bool on) {
    if (monitoring_ == on) return;
    monitoring_ = on;
    // The flag is already updated when the world is told; outside a world only the flag changes.
    if (world()) world()->area_monitoring_changed(this);
}

std::vector<Node*> Area2D::get_overlapping_bodies() const {
    std::vector<Node*> out;
    for (const auto& i : bodies_)
        if (Node* n = i.node.get()) out.push_back(n);
    return out;
}

std::vector<Node*> Area2D::get_overlapping_areas() const {
    std::vector<Node*> out;
    for (const auto& i : areas_)
        if (Node* n = i.node.get()) out.push_back(n);
    return out;
}

bool Area2D::overlaps_body(const Node* body) const {
    // Without the null test, a null argument would match an entry whose node is gone.
    return body && std::any_of(bodies_.begin(), bodies_.end(),
                               [&](const Inside& i) { return i.node.get() == body; });
}

bool Area2D::overlaps_area(const Node* area) const {
    return area && std::any_of(areas_.begin(), areas_.end(),
                               [&](const Inside& i) { return i.node.get() == area; });
}

}  // namespace sb
