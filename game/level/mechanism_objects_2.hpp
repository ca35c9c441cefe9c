// The map objects of the moving, crumbling and glass platforms, trampolines and pistons: their
// custom properties, how each is built and checked, and the piston pairs tied once all exist.
#pragma once

namespace sb::game {

// Registers the object types and their scenes ("scenes/moving_platform"...); again changes nothing.
void register_mechanism_objects_2();

}  // namespace sb::game
