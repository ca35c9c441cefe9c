/*
 * Registers what the final level is built from: builders for its map objects under their type
 * names, and the scene builder under the level's path. The builders construct nodes and fill their
 * handles, while the boss's art and sounds follow in its own ready. Registration has to come
 * before the scene is asked for, as nothing here registers itself.
 */
#include "game/final_level/final_level_scenes.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "game/final_level/lariat.hpp"
#include "game/final_level/royal_end.hpp"
#include "game/final_level/scrolling_level.hpp"
#include "game/level/level_objects.hpp"
#include "game/state/level_constants.hpp"
#include "game/state/level_loader_rules.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

namespace {

constexpr const char* FINAL_MAP = "scenes/levels/scrolling_level.tmx";

// Lariat::ready reaches the sprite and the sound through these handles, so both are assigned
// before the node is handed over.
ObjectType lariat_object() {
    ObjectType t;
    t.build = [](const MapObject&) -> std::unique_ptr<sb::Node> {
        auto l = std::make_unique<Lariat>();
        l->animation = l->add<sb::AnimatedSprite2D>("animation");
        l->audio_fly = l->add<sb::AudioStreamPlayer2D>("audio_fly");
        return l;
    };
    return t;
}

ObjectType royal_end_object() {
    ObjectType t;
    t.build = [](const MapObject&) -> std::unique_ptr<sb::Node> {
        return std::make_unique<RoyalEnd>();
    };
    return t;
}

// A rectangle of the tower that burns fireballs out.
ObjectType tower_fireball_collider_object() {
    ObjectType t;
    // An object without area, such as a point of size 0 x 0, gets the message; an empty string
    // means that it is accepted.
    t.check = [](const MapObject& o) -> std::string {
        return o.size.x > 0.0f && o.size.y > 0.0f
                   ? std::string()
                   : std::string("a tower_fireball_collider is a rectangle");
    };
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        // `true` makes the area call destroy() on a fireball, which shows its burst; `false` would
        // free it at once.
        return std::make_unique<FireballBlockArea>(true, o.size);
    };
    return t;
}

ObjectType lariat_swapper_object() {
    ObjectType t;
    // Its pair is the column at the same place in the other half (the level pairs them).
    t.fields = {{"segments", PropertyType::Int, false}};
    t.build = [](const MapObject& o) -> std::unique_ptr<sb::Node> {
        // The column has 2 segments by default, and 0 or a negative number becomes 1, so it is
        // never empty.
        return std::make_unique<LariatSwapperContainer>(
            std::max(1, static_cast<int>(o.properties.get_int("segments", 2))));
    };
    return t;
}

}  // namespace

void register_final_level_scenes() {
    register_object_type("lariat", lariat_object());
    register_object_type("royal_end", royal_end_object());
    register_object_type("tower_fireball_collider", tower_fireball_collider_object());
    register_object_type("lariat_swapper_container", lariat_swapper_object());
    const std::string scene = level_scene_path(FINAL_LEVEL);
    // The lambda holds its own copy of the path, because it can be called after this function has
    // returned.
    register_builtin_scene(scene, [scene] { return build_scrolling_level(scene, FINAL_MAP); });
}

}  // namespace sb::game
