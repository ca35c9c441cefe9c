// The scenes of the level floor, registered by path in the scene registry: the characters
// ("scenes/player"), the level timer ("scenes/level_timer") and every level map under
// "scenes/levels/".
#pragma once

namespace sb::game {

// Registers them for good; calling it again changes nothing.
void register_level_scenes();

}  // namespace sb::game
