// The scene the app shows until the main scene takes its place: the engine's test card, with the
// camera zoomed so the native picture fills the window.
#pragma once

#include "engine/core/scene_tree.hpp"

namespace sb::app {

void build_test_scene(SceneTree& tree);

}  // namespace sb::app
