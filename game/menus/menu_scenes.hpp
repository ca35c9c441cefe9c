// The scenes of the menus, registered by path in the scene registry.
#pragma once

namespace sb::game {

// Registers "scenes/main_menu" and its save, pause, modifiers and levels menus, the settings hub
// and its language, video, audio, accessibility, speedrun, data and credits menus, unless a
// builder is there already.
void register_menu_scenes();

}  // namespace sb::game
