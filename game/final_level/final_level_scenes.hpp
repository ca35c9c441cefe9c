// Registers the final level's scene and the object types its map holds (lariat, royal_end,
// tower_fireball_collider, lariat_swapper_container).
#pragma once

namespace sb::game {

void register_final_level_scenes();

}  // namespace sb::game
