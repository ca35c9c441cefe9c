/*
 * Collects the scene's sprites into a batch and builds its vertices without sending them anywhere.
 */
#include "engine/render/null_renderer.hpp"

#include "engine/core/node2d.hpp"

namespace sb {

void NullRenderer::draw_view(Node* root, const ViewCamera& camera,
                             const TextureRegistry& textures) {
    batch_.clear();
    batch_.visible_world.reset();
    // Set before the walk, since draw_sprite culls on arrival; an empty view leaves it unset and
    // culls nothing.
    if (view_.width > 0 && view_.height > 0) batch_.visible_world = visible_world_of(camera, view_);
    draw_tree(root, batch_);
    batch_.build(camera.world_to_view({float(view_.width), float(view_.height)}), textures);
}

Result<Image> NullRenderer::capture() {
    return Result<Image>::fail("there is no picture in a headless run");
}

}  // namespace sb
