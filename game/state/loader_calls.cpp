/*
 * Finds the level loader through its group and runs the delayed reload after a failure, checking
 * again when the timer fires that the failed level is still current.
 */
#include "game/state/loader_calls.hpp"

#include "engine/core/handle.hpp"
#include "engine/core/scene_tree.hpp"

namespace sb::game {

LevelLoaderCalls* level_loader_of(const sb::Node& node) {
    return level_loader_of(node.tree());
}

LevelLoaderCalls* level_loader_of(sb::SceneTree* tree) {
    return tree ? dynamic_cast<LevelLoaderCalls*>(tree->get_first_node_in_group("level_loader"))
                : nullptr;
}

namespace {
// The node and every node above it stay: none is freed or queued to be.
bool stays_in_tree(const sb::Node* node) {
    if (!node || !node->tree()) return false;
    // A node queued for deletion takes its children along, so the ancestors count too.
    for (const sb::Node* n = node; n; n = n->parent())
        if (n->is_queued_for_deletion()) return false;
    return true;
}
}  // namespace

void reload_level_after_freeze(sb::Node& from, double seconds) {
    sb::SceneTree* tree = from.tree();
    if (!tree) return;
    // The node may be freed during the wait, so the callback holds a handle, not the reference.
    sb::Handle<sb::Node> failed(&from);
    tree->create_timer(seconds, true)->timeout.connect([failed] {
        sb::Node* node = failed.get();
        if (!stays_in_tree(node)) return;
        if (LevelLoaderCalls* loader = level_loader_of(*node)) loader->reset_level(false);
    });
}

}  // namespace sb::game
