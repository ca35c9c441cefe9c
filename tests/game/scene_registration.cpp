// Every test process starts with the level floor's scenes registered, as the game does when it
// builds its main scene: tests that build a lone level or character need not set it up.
#include "game/level/level_scenes.hpp"

namespace {
const bool level_scenes_registered = (sb::game::register_level_scenes(), true);
}  // namespace
