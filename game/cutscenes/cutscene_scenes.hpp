// Registers the story scenes: the splash and the story cutscene.
#pragma once

namespace sb::game {

inline constexpr char SPLASH_SCENE[] = "scenes/splash";
inline constexpr char INTRO_CUTSCENE_SCENE[] = "scenes/intro_cutscene";

// Registers both unless a builder is there already (a test's stand-in stays).
void register_cutscene_scenes();

}  // namespace sb::game
