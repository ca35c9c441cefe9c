/*
 * Rounds the tree's measured frame rate to a whole number for the label each time it is processed.
 */
#include "game/presentation/fps_counter.hpp"

#include <cmath>

#include "engine/core/scene_tree.hpp"

namespace sb::game {

void FpsCounter::process(double /*delta*/) {
    text = std::to_string(static_cast<long>(std::lround(tree()->measured_fps())));
}

}  // namespace sb::game
