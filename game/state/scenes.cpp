#include "game/state/scenes.hpp"

#include <unordered_map>

#include "engine/core/log.hpp"
#include "game/state/global.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/level_map.hpp"
#include "game/level/level_timer.hpp"
#include "game/player/player_scene.hpp"

namespace sb::game {

namespace {

constexpr std::string_view LEVELS_PREFIX = "scenes/levels/";

std::unordered_map<std::string, SceneBuilder> builtin_scenes() {
    std::unordered_map<std::string, SceneBuilder> m;
    m["scenes/player"] = [] { return build_player_scene(); };
    m["scenes/level_timer"] = [] { return build_level_timer_scene(); };
    return m;
}

std::unordered_map<std::string, SceneBuilder>& scene_builder_registry() {
    static std::unordered_map<std::string, SceneBuilder> r = builtin_scenes();
    return r;
}

// The cache holds mutable types; these wrap the read-only results.
struct CachedMap {
    std::shared_ptr<const LevelMap> map;
};
struct CachedTileset {
    std::shared_ptr<const MapTileset> tileset;
};

template <class Cached, class T>
Result<std::shared_ptr<Cached>> wrap(Result<std::shared_ptr<const T>> r) {
    if (!r) return Result<std::shared_ptr<Cached>>::fail(r.error());
    return Result<std::shared_ptr<Cached>>::ok(std::make_shared<Cached>(Cached{r.value()}));
}

// Parsed once per map file; every instance is built anew from the parsed map.
Result<std::shared_ptr<const LevelMap>> load_level_map(const std::string& map_path) {
    ResourceCache& res = Global::get().resources();
    std::filesystem::path data_dir = res.data_dir();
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

}  // namespace

void register_scene(const std::string& path, SceneBuilder builder) {
    scene_builder_registry()[path] = std::move(builder);
}

void unregister_scene(const std::string& path) {
    scene_builder_registry().erase(path);
}

void reset_scene_registry() {
    scene_builder_registry() = builtin_scenes();
}

bool has_scene_builder(const std::string& path) {
    return scene_builder_registry().count(path) != 0;
}

std::string level_map_path(const std::string& scene_path) {
    if (scene_path.size() <= LEVELS_PREFIX.size() || scene_path.compare(0, LEVELS_PREFIX.size(), LEVELS_PREFIX) != 0)
        return {};
    std::string_view name = std::string_view(scene_path).substr(LEVELS_PREFIX.size());
    // Plain names only: a level path must never reach outside the levels folder.
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return {};
    }
    return scene_path + ".tmx";
}

bool has_scene(const std::string& path) {
    if (has_scene_builder(path)) return true;
    std::string map = level_map_path(path);
    return !map.empty() && Global::get().resources().exists(map);
}

std::unique_ptr<sb::Node> instantiate_scene(const std::string& path) {
    auto& r = scene_builder_registry();
    if (auto it = r.find(path); it != r.end()) {
        std::unique_ptr<sb::Node> node = it->second();
        if (!node) sb::log::error("scene " + path + ": its builder made nothing");
        return node;
    }
    std::string map_path = level_map_path(path);
    if (map_path.empty()) {
        sb::log::error("scene " + path + ": no such scene");
        return nullptr;
    }
    auto map = load_level_map(map_path);
    if (!map) {
        sb::log::error("level " + path + " cannot be loaded: " + map.error());
        return nullptr;
    }
    return build_level_scene(map.value());
}

}  // namespace sb::game
