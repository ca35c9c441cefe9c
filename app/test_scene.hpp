// The scene the app showed before the main scene took its place: the engine's test card, with the
// camera zoomed so the native picture fills the window. `add_fit_camera` serves the main scene too
// until the screen scaler frames the picture.
#pragma once

#include "engine/core/scene_tree.hpp"

namespace sb::app {

void build_test_scene(SceneTree& tree);

// A camera on the middle of the native picture, zoomed every frame so the whole picture shows as
// large as the view allows.
void add_fit_camera(SceneTree& tree);

}  // namespace sb::app
