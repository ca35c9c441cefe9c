#include "game/state/loader_calls.hpp"

#include "engine/core/scene_tree.hpp"

namespace sb::game {

LevelLoaderCalls* level_loader_of(const sb::Node& node) {
    return level_loader_of(node.tree());
}

LevelLoaderCalls* level_loader_of(sb::SceneTree* tree) {
    return tree ? dynamic_cast<LevelLoaderCalls*>(tree->get_first_node_in_group("level_loader"))
                : nullptr;
}

}  // namespace sb::game
