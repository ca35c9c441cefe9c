// The scene registry: every scene path of the game ("scenes/player", "scenes/main_menu/save_menu",
// "scenes/levels/<name>"...) maps to a builder that makes its node tree, so that "load the scene by
// path and create it" works everywhere with one call.
//
// Paths under "scenes/levels/" that have no builder of their own are level maps: the path plus
// ".tmx", read from the game's data folder and built by the level builder that the level floor
// registers. Each floor registers its own scenes (`register_level_scenes`, `register_menu_scenes`),
// so this registry knows none of them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.hpp"

namespace sb::game {

using SceneBuilder = std::function<std::unique_ptr<sb::Node>()>;
// Builds a level from its scene path and its map file (nullptr, with one console line, on failure).
using LevelSceneBuilder = std::function<std::unique_ptr<sb::Node>(const std::string& scene_path,
                                                                  const std::string& map_path)>;

// Registers (or replaces) the builder of `path`.
void register_scene(const std::string& path, SceneBuilder builder);
// Registers the builder of `path` for good: a reset keeps it.
void register_builtin_scene(const std::string& path, SceneBuilder builder);
// The builder of level maps (kept through resets).
void set_level_scene_builder(LevelSceneBuilder builder);
// Removes the builder of `path`.
void unregister_scene(const std::string& path);
// Back to the built-in scenes only (those registered for good, and the level maps); for tests.
void reset_scene_registry();
// A builder is registered for `path` (level maps without one do not count).
bool has_scene_builder(const std::string& path);
// A builder exists for `path`, or it names a level whose map file exists. Prints nothing.
bool has_scene(const std::string& path);

// A new instance of the scene at `path`, or nullptr with one console line naming the path and the
// reason (no such scene, or a level map that cannot be read).
std::unique_ptr<sb::Node> instantiate_scene(const std::string& path);

// A level built from the map file `map_path` (relative to the data folder) under the scene path
// `scene_path`; nullptr with one console line when it cannot be read.
std::unique_ptr<sb::Node> instantiate_level_map(const std::string& scene_path,
                                                const std::string& map_path);

// Instantiates and checks the type of the root; nullptr with one console line when it differs.
template <class T>
std::unique_ptr<T> instantiate_scene_as(const std::string& path);

// The map file of a level scene path ("scenes/levels/x" -> "scenes/levels/x.tmx"), or "" when the
// path is not a well-formed level path (only letters, digits and '_' in the name).
std::string level_map_path(const std::string& scene_path);

}  // namespace sb::game

#include "engine/core/log.hpp"

template <class T>
std::unique_ptr<T> sb::game::instantiate_scene_as(const std::string& path) {
    auto node = instantiate_scene(path);
    if (!node) return nullptr;
    if (auto* typed = dynamic_cast<T*>(node.get())) {
        node.release();
        return std::unique_ptr<T>(typed);
    }
    sb::log::error("scene " + path + ": its root is not of the expected type");
    return nullptr;
}
