/*
 * Finds the texture registry through the node's tree and loads the picture from it, or answers an
 * empty texture when a step fails.
 */
#include "game/level/level_ui.hpp"

#include "engine/core/scene_tree.hpp"

namespace sb::game {

sb::Texture level_texture(const sb::Node& node, const std::string& path) {
    sb::SceneTree* tree = node.tree();
    if (!tree) return {};
    sb::TextureRegistry* textures = tree->find_service<sb::TextureRegistry>();
    if (!textures || textures->base_dir().empty()) return {};
    return textures->load(path);
}

}  // namespace sb::game
