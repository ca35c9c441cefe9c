/*
 * Looks scenes up by path in two tables of builders, a live one and a built-in one that a reset
 * copies back over it. Creating a scene tries the live table first and reads the path as a level
 * map only when no entry is found, so a builder registered under a level path takes precedence
 * over the map file. The single level builder is kept apart from both tables, which is why a reset
 * leaves it alone.
 */
#include "game/state/scenes.hpp"

#include <unordered_map>

#include "engine/core/log.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

constexpr std::string_view LEVELS_PREFIX = "scenes/levels/";

using Builders = std::unordered_map<std::string, SceneBuilder>;

// The scenes every floor registers for good; a reset goes back to these.
Builders& builtin_scenes() {
    // Made on the first call, so registering from another file's static initialiser works in
    // whatever order those run.
    static Builders b;
    return b;
}

Builders& registry() {
    static Builders r;
    return r;
}

LevelSceneBuilder& level_scene_builder() {
    static LevelSceneBuilder b;
    return b;
}

}  // namespace

void register_scene(const std::string& path, SceneBuilder builder) {
    registry()[path] = std::move(builder);
}

void register_builtin_scene(const std::string& path, SceneBuilder builder) {
    // Copied here and moved only on the next line, because both tables need the builder.
    builtin_scenes()[path] = builder;
    registry()[path] = std::move(builder);
}

void set_level_scene_builder(LevelSceneBuilder builder) {
    level_scene_builder() = std::move(builder);
}

void unregister_scene(const std::string& path) {
    registry().erase(path);
}

void reset_scene_registry() {
    // Besides dropping temporary scenes, the copy brings back a built-in builder that was replaced
    // or unregistered.
    registry() = builtin_scenes();
}

bool has_scene_builder(const std::string& path) {
    return registry().count(path) != 0;
}

std::string level_map_path(const std::string& scene_path) {
    // The size test also turns away the bare prefix, which has no level name after it.
    if (scene_path.size() <= LEVELS_PREFIX.size() ||
        scene_path.compare(0, LEVELS_PREFIX.size(), LEVELS_PREFIX) != 0)
        return {};
    std::string_view name = std::string_view(scene_path).substr(LEVELS_PREFIX.size());
    // Plain names only: a level path must never reach outside the levels folder.
    for (char c : name) {
        // Dots and slashes fail here, so "scenes/levels/../x" yields an empty path, while
        // "scenes/levels/a_1" passes.
        bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return {};
    }
    return scene_path + ".tmx";
}

std::unique_ptr<sb::Node> instantiate_level_map(const std::string& scene_path,
                                                const std::string& map_path) {
    if (!level_scene_builder()) {
        sb::log::error("scene " + scene_path + ": no level builder is registered");
        return nullptr;
    }
    return level_scene_builder()(scene_path, map_path);
}

bool has_scene(const std::string& path) {
    if (has_scene_builder(path)) return true;
    std::string map = level_map_path(path);
    // Only the file's existence is checked, so building the level can still fail.
    return !map.empty() && Global::get().resources().exists(map);
}

std::unique_ptr<sb::Node> instantiate_scene(const std::string& path) {
    auto& r = registry();
    if (auto it = r.find(path); it != r.end()) {
        // The builder runs from inside its table entry, so it must not unregister or replace
        // itself while running. A null result is final: the map file is not tried instead.
        std::unique_ptr<sb::Node> node = it->second();
        if (!node) sb::log::error("scene " + path + ": its builder made nothing");
        return node;
    }
    std::string map_path = level_map_path(path);
    if (map_path.empty()) {
        sb::log::error("scene " + path + ": no such scene");
        return nullptr;
    }
    if (!level_scene_builder()) {
        sb::log::error("scene " + path + ": no level builder is registered");
        return nullptr;
    }
    return level_scene_builder()(path, map_path);
}

}  // namespace sb::game
