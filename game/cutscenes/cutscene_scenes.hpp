// Registers the story scenes: the splash, the story cutscene and the end credits.
#pragma once

namespace sb::game {

inline constexpr char SPLASH_SCENE[] = "scenes/splash";
inline constexpr char INTRO_CUTSCENE_SCENE[] = "scenes/intro_cutscene";
inline constexpr char END_CREDITS_SCENE[] = "scenes/end_credits";

// Registers each unless a builder is there already (a test's stand-in stays).
void register_cutscene_scenes();

}  // namespace sb::game
