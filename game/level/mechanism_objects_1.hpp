// The map glue of boxes, crushers and the activation network: the object types `box`,
// `smasher`, `mace`, `moving_spikeball`, `switch`, `button`, `bars_container`,
// `toggle_platform_l` and `toggle_platform_r`, with their properties, ranges and references,
// and the two toggle platform scenes a platform is handed over with.
#pragma once

namespace sb::game {

// Registers them for good; calling it again changes nothing.
void register_mechanism_objects_1();

}  // namespace sb::game
