// The scenes of the menus, registered by path in the scene registry.
#pragma once

namespace sb::game {

// Registers "scenes/main_menu", "scenes/main_menu/save_menu" and "scenes/main_menu/pause_menu"
// unless a builder is there already.
void register_menu_scenes();

}  // namespace sb::game
