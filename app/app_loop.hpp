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

// Whether the picture stands still enough to be drawn at the resting rate (a menu, a paused game);
// set by the scene builder. Without one, every frame counts as play.
using RestCheck = std::function<bool()>;

// The frame rates a windowed run keeps when the buffer swap does not wait for the display
// (software renderers, some compositors): play at the display's rate, screens at rest at half of
// it. The fixed step stays 60 Hz whatever the frame rate.
constexpr double RESTING_FRAME_RATE = 30.0;
constexpr double DEFAULT_DISPLAY_RATE = 60.0;

// Returns the process exit code. `at_rest` may be set by `build_scene`.
int run(const game::CommandLine& options, const SceneBuilder& build_scene,
        RestCheck* at_rest = nullptr);

// How long a frame that took `spent` seconds should still wait, for a frame rate of `rate`.
double frame_wait(double spent, double rate);

// The largest whole multiple of the native picture that fits in `available` (at least 1).
Vec2i default_window_size(Vec2i available);

}  // namespace sb::app
