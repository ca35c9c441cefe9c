/*
 * Wraps each story scene's build function in a lambda, so that registering a name hands over a way
 * to build the scene and not a built one; a second call changes nothing.
 */
#include "game/cutscenes/cutscene_scenes.hpp"

#include "game/cutscenes/end_credits.hpp"
#include "game/cutscenes/intro_cutscene.hpp"
#include "game/cutscenes/splash.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

void register_cutscene_scenes() {
    if (!has_scene_builder(SPLASH_SCENE))
        register_scene(SPLASH_SCENE, [] { return build_splash(); });
    if (!has_scene_builder(INTRO_CUTSCENE_SCENE))
        register_scene(INTRO_CUTSCENE_SCENE, [] { return build_intro_cutscene(); });
    if (!has_scene_builder(END_CREDITS_SCENE))
        register_scene(END_CREDITS_SCENE, [] { return build_end_credits(); });
}

}  // namespace sb::game
