// The game's frame loop around a scene: opens the window and renderer (or the null renderer when
// headless), runs the scene tree, draws, and writes the screenshot asked for on the command line.
#pragma once

#include <functional>

#include "engine/core/math.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/state/command_line.hpp"

namespace sb::app {

// The native picture the game is laid out for.
constexpr int NATIVE_WIDTH = 448;
constexpr int NATIVE_HEIGHT = 256;

// Builds the scene under the tree's root, once the window and services exist.
using SceneBuilder = std::function<void(SceneTree& tree)>;

// Returns the process exit code.
int run(const game::CommandLine& options, const SceneBuilder& build_scene);

// The largest whole multiple of the native picture that fits in `available` (at least 1).
Vec2i default_window_size(Vec2i available);

}  // namespace sb::app
