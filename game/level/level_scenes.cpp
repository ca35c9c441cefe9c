/*
 * Connects scene paths to the functions that build them, and loads the maps behind the level
 * scenes. A level request goes through build_level_from_map to load_level_map, which asks the
 * resource cache for the parsed map and, while parsing, for the tilesets it names. The parsed
 * result is shared and read-only, and each build makes a new node tree from it. Errors travel up
 * as Result values and are logged once, at the top.
 */
#include "game/level/level_scenes.hpp"

#include <filesystem>
#include <memory>

#include "engine/core/log.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/level_map.hpp"
#include "game/level/level_timer.hpp"
#include "game/level/mechanism_objects_1.hpp"
#include "game/level/mechanism_objects_2.hpp"
#include "game/level/mechanism_objects_3.hpp"
#include "game/level/speedrun_timer.hpp"
#include "game/level/tutorial.hpp"
#include "game/player/player_scene.hpp"
#include "game/state/global.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

namespace {

// The cache holds mutable types; these wrap the read-only results.
struct CachedMap {
    std::shared_ptr<const LevelMap> map;
};
struct CachedTileset {
    std::shared_ptr<const MapTileset> tileset;
};

// Cached is named by the caller and T is deduced. The wrapper shares ownership of the parsed
// object instead of copying it, and an error passes through unchanged.
template <class Cached, class T>
Result<std::shared_ptr<Cached>> wrap(Result<std::shared_ptr<const T>> r) {
    if (!r) return Result<std::shared_ptr<Cached>>::fail(r.error());
    return Result<std::shared_ptr<Cached>>::ok(std::make_shared<Cached>(Cached{r.value()}));
}

// Parsed once per map file; every instance is built anew from the parsed map.
Result<std::shared_ptr<const LevelMap>> load_level_map(const std::string& map_path) {
    ResourceCache& res = Global::get().resources();
    std::filesystem::path data_dir = res.data_dir();
    // Tilesets are cached under their own path, apart from the maps, so maps naming the same
    // tileset file can share one parsed copy.
    TilesetLoader tilesets = [&res, data_dir](const std::filesystem::path& tsx) {
        auto r = res.get<CachedTileset>(tsx.string(), [&data_dir](const std::filesystem::path& p) {
            return wrap<CachedTileset>(read_tileset(p, data_dir));
        });
        using R = Result<std::shared_ptr<const MapTileset>>;
        return r ? R::ok(r.value()->tileset) : R::fail(r.error());
    };
    auto r = res.get<CachedMap>(map_path, [&](const std::filesystem::path& tmx) {
        return wrap<CachedMap>(read_level_map(tmx, data_dir, tilesets));
    });
    using R = Result<std::shared_ptr<const LevelMap>>;
    return r ? R::ok(r.value()->map) : R::fail(r.error());
}

// Returns nullptr when the map cannot be loaded, so the caller must be ready for no scene.
std::unique_ptr<sb::Node> build_level_from_map(const std::string& scene_path,
                                               const std::string& map_path) {
    auto map = load_level_map(map_path);
    if (!map) {
        sb::log::error("level " + scene_path + " cannot be loaded: " + map.error());
        return nullptr;
    }
    return build_level_scene(map.value());
}

}  // namespace

void register_level_scenes() {
    register_builtin_scene("scenes/player", [] { return build_player_scene(); });
    register_builtin_scene("scenes/level_timer", [] { return build_level_timer_scene(); });
    register_builtin_scene("scenes/levels/speedrun_timer",
                           [] { return build_speedrun_timer_scene(); });
    set_level_scene_builder(build_level_from_map);
    // The map reader checks objects against these types, so they must be registered before the
    // first level is read. Setting the builder above reads no map yet.
    register_mechanism_objects_1();
    register_mechanism_objects_2();
    register_mechanism_objects_3();
    register_tutorial_objects();
}

}  // namespace sb::game
