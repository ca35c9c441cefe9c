// The scenes of the menus, registered by path in the scene registry.
#pragma once

namespace sb::game {

// Registers "scenes/main_menu" and its save, pause, modifiers and levels menus unless a builder is
// there already.
void register_menu_scenes();

}  // namespace sb::game
