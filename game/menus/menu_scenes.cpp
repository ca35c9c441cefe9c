#include "game/menus/menu_scenes.hpp"

#include "game/menus/main_menu.hpp"
#include "game/menus/pause_menu.hpp"
#include "game/menus/save_menu.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

void register_menu_scenes() {
    auto add = [](const char* path, SceneBuilder builder) {
        if (!has_scene_builder(path)) register_scene(path, std::move(builder));
    };
    add("scenes/main_menu", [] { return build_main_menu(); });
    add("scenes/main_menu/save_menu", [] { return build_save_menu(); });
    add("scenes/main_menu/pause_menu", [] { return build_pause_menu(); });
}

}  // namespace sb::game
