/*
 * Combines a Node2D's transform, visibility and z with those of the Node2D nodes above it. The
 * queries walk up the parents on each call, while draw_tree carries the combined values down in
 * one pass. Plain nodes in between pass them on unchanged.
 */
#include "engine/core/node2d.hpp"

namespace sb {

Transform2D Node2D::global_transform() const {
    Transform2D xf = transform();
    for (Node* p = parent(); p; p = p->parent())
        if (auto* p2 = dynamic_cast<Node2D*>(p)) xf = p2->transform() * xf;
    return xf;
}

void Node2D::set_global_position(Vec2 p) {
    Transform2D parent_xf;
    for (Node* n = parent(); n; n = n->parent())
        if (auto* p2 = dynamic_cast<Node2D*>(n)) {
            parent_xf = p2->global_transform();
            break;
        }
    // Rotation and scale stay as they are. Under a parent at (10, 0) with scale 2, a target of
    // (14, 0) gives position (2, 0).
    position = parent_xf.affine_inverse().xform(p);
}

bool Node2D::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent())
        if (auto* n2 = dynamic_cast<const Node2D*>(n); n2 && !n2->visible) return false;
    return true;
}

int Node2D::global_z() const {
    int z = z_index;
    if (!z_as_relative) return z;
    for (Node* n = parent(); n; n = n->parent())
        if (auto* n2 = dynamic_cast<Node2D*>(n)) {
            z += n2->z_index;
            // An absolute ancestor still counts, but nothing above it does: 1 under an absolute 5
            // under 10 gives 6.
            if (!n2->z_as_relative) break;
        }
    return z;
}

namespace {
void draw_node(Node* node, Canvas& canvas, const Transform2D& parent_xf, const Color& parent_mod,
               int parent_z) {
    Transform2D xf = parent_xf;
    Color mod = parent_mod;
    int z = parent_z;
    if (auto* n2 = dynamic_cast<Node2D*>(node)) {
        // Returning here hides the whole branch.
        if (!n2->visible) return;
        xf = parent_xf * n2->transform();
        mod = parent_mod * n2->modulate;
        z = n2->z_as_relative ? parent_z + n2->z_index : n2->z_index;
        // self_modulate goes into this call only; the children get `mod` without it.
        n2->draw(canvas, xf, mod * n2->self_modulate, z);
    }
    for (const auto& c : node->children()) draw_node(c.get(), canvas, xf, mod, z);
}
}  // namespace

void draw_tree(Node* root, Canvas& canvas) {
    if (root) draw_node(root, canvas, Transform2D{}, Color{}, 0);
}

}  // namespace sb
