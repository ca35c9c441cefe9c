/*
 * Chooses which camera the view follows and packs its settings into a ViewCamera. Cameras find one
 * another through a group they join on entering the tree and leave on exit; `make_current` marks
 * one, and `find_current` turns the marks into an answer.
 */
#include "engine/render/camera2d.hpp"

#include "engine/core/scene_tree.hpp"

namespace sb {

namespace {
const char* const CAMERAS = "_cameras";
}

void Camera2D::enter_tree() {
    add_to_group(CAMERAS);
}

void Camera2D::exit_tree() {
    remove_from_group(CAMERAS);
    // A camera that is put back into a tree does not reclaim the view by an old mark.
    current_ = false;
}

void Camera2D::make_current() {
    if (tree())
        for (Node* n : tree()->get_nodes_in_group(CAMERAS))
            if (auto* c = dynamic_cast<Camera2D*>(n)) c->current_ = false;
    current_ = true;
}

bool Camera2D::is_current() const {
    if (!is_inside_tree()) return current_;
    return find_current(tree()->root()) == this;
}

ViewCamera Camera2D::view_camera() const {
    ViewCamera v;
    v.position = global_position();
    v.zoom = zoom;
    v.offset = offset;
    v.centered = anchor_mode == AnchorMode::DragCenter;
    return v;
}

Camera2D* Camera2D::find_current(Node* root) {
    if (!root) return nullptr;
    SceneTree* tree = root->tree();
    std::vector<Camera2D*> cameras;
    if (tree) {
        for (Node* n : tree->get_nodes_in_group(CAMERAS))
            if (auto* c = dynamic_cast<Camera2D*>(n); c && (c == root || root->is_ancestor_of(c)))
                cameras.push_back(c);
    } else {
        // Without a tree there is no group to ask, so the nodes are walked depth first; pushing
        // children in reverse visits them in their own order.
        std::vector<Node*> stack{root};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (auto* c = dynamic_cast<Camera2D*>(n)) cameras.push_back(c);
            for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
                stack.push_back(it->get());
        }
    }
    // A marked camera that is disabled is passed over, and the first enabled one takes its place.
    for (Camera2D* c : cameras)
        if (c->current_ && c->enabled) return c;
    for (Camera2D* c : cameras)
        if (c->enabled) return c;
    return nullptr;
}

}  // namespace sb
