// The map objects of shooters, targets, quantum cubes and managers, directional blocks and
// swappers: their fields, how each is built, linked to the objects it references and checked.
#pragma once

namespace sb::game {

// Registers the object types and the scenes of these mechanisms (once is enough; again is
// harmless).
void register_mechanism_objects_3();

}  // namespace sb::game
