// A scene tree as indented text, one node a line: its name, place, and the few fields that make
// its layout (boxes, shapes, rays, collision layers, depth, hidden). Tests compare it with the
// outline they expect, so a change to a screen's or a scene's layout shows as a one-line diff.
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/node2d.hpp"
#include "engine/physics/collision_object_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/label.hpp"

namespace sb::game::testing {

inline std::string outline_vec(Vec2 v) {
    char text[48];
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(v.x), static_cast<double>(v.y));
    return text;
}

inline void outline_into(const sb::Node& node, int depth, std::string& out) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + node.name();
    if (auto* n = dynamic_cast<const sb::Node2D*>(&node)) {
        if (n->position != Vec2{}) out += " at " + outline_vec(n->position);
        if (n->z_index != 0) out += " z " + std::to_string(n->z_index);
        if (!n->visible) out += " hidden";
    }
    if (auto* r = dynamic_cast<const sb::ColorRect*>(&node)) out += " size " + outline_vec(r->size);
    if (auto* l = dynamic_cast<const sb::Label*>(&node); l && l->size != Vec2{})
        out += " box " + outline_vec(l->size);
    if (auto* s = dynamic_cast<const sb::CollisionShape2D*>(&node))
        out += " rect " + outline_vec(s->rect_size());
    if (auto* o = dynamic_cast<const sb::CollisionObject2D*>(&node))
        out += " layer " + std::to_string(o->collision_layer) + " mask " +
               std::to_string(o->collision_mask);
    if (auto* ray = dynamic_cast<const sb::RayCast2D*>(&node))
        out += " to " + outline_vec(ray->target_position) + " mask " +
               std::to_string(ray->collision_mask);
    out += "\n";
    for (const auto& child : node.children()) outline_into(*child, depth + 1, out);
}

inline std::string outline(const sb::Node& root) {
    std::string out;
    outline_into(root, 0, out);
    return out;
}

}  // namespace sb::game::testing
