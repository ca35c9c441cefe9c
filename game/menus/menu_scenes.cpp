/*
 * Connects scene paths with the functions that build the menu screens, so that a screen can be
 * asked for by path. Registering constructs no screen: each lambda calls its build function only
 * when it is run itself.
 */
#include "game/menus/menu_scenes.hpp"

#include "game/menus/accessibility_menu.hpp"
#include "game/menus/audio_menu.hpp"
#include "game/menus/controls_menu.hpp"
#include "game/menus/credits_menu.hpp"
#include "game/menus/data_menu.hpp"
#include "game/menus/keyboard_test.hpp"
#include "game/menus/keys_finder.hpp"
#include "game/menus/language_menu.hpp"
#include "game/menus/levels_menu.hpp"
#include "game/menus/main_menu.hpp"
#include "game/menus/modifiers_menu.hpp"
#include "game/menus/pause_menu.hpp"
#include "game/menus/save_menu.hpp"
#include "game/menus/settings_menu.hpp"
#include "game/menus/speedrun_menu.hpp"
#include "game/menus/video_menu.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

void register_menu_scenes() {
    // The test comes first so that an earlier registration wins. Calling the function again, or
    // after another builder has taken one of these paths, leaves the existing entry in place.
    auto add = [](const char* path, SceneBuilder builder) {
        if (!has_scene_builder(path)) register_scene(path, std::move(builder));
    };
    add("scenes/main_menu", [] { return build_main_menu(); });
    add("scenes/main_menu/save_menu", [] { return build_save_menu(); });
    add("scenes/main_menu/pause_menu", [] { return build_pause_menu(); });
    add("scenes/main_menu/modifiers_menu", [] { return build_modifiers_menu(); });
    add("scenes/main_menu/levels_menu", [] { return build_levels_menu(); });
    add("scenes/main_menu/settings_menu", [] { return build_settings_menu(); });
    const std::string settings = "scenes/main_menu/settings_menu/";
    // The joined path is a temporary that lives until the end of this statement, so the pointer
    // from c_str() is valid during the add call and not after it.
    add((settings + "language_menu").c_str(), [] { return build_language_menu(); });
    add((settings + "video_menu").c_str(), [] { return build_video_menu(); });
    add((settings + "audio_menu").c_str(), [] { return build_audio_menu(); });
    add((settings + "accessibility_menu").c_str(), [] { return build_accessibility_menu(); });
    add((settings + "speedrun_menu").c_str(), [] { return build_speedrun_menu(); });
    add((settings + "data_menu").c_str(), [] { return build_data_menu(); });
    add((settings + "credits_menu").c_str(), [] { return build_credits_menu(); });
    // These three paths are written out in full, so a change to the `settings` prefix above has to
    // be repeated here.
    add("scenes/main_menu/settings_menu/controls_menu", [] { return build_controls_menu(); });
    add("scenes/main_menu/settings_menu/keyboard_test", [] { return build_keyboard_test(); });
    add("scenes/main_menu/settings_menu/keys_finder", [] { return build_keys_finder(); });
}

}  // namespace sb::game
