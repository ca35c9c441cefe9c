// Builds a level scene from its map: a root whose first child is the level controller, which holds
// the map's tile layers (the colliding ones as the body "TileMap"), its objects in file order, and
// the counters and timer common to every level.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node2d.hpp"
#include "game/level/level_map.hpp"

namespace sb::game {

class LevelTileLayer;

// Never fails: the map was checked when it was read.
std::unique_ptr<sb::Node2D> build_level_scene(const std::shared_ptr<const LevelMap>& map);

// A level whose root carries a script of its own (the tutorial): `make` creates the root, named
// after the map, and `built` runs once everything below it is built and linked.
struct LevelRootType {
    std::function<std::unique_ptr<sb::Node2D>(const std::string& name)> make;
    std::function<void(sb::Node2D& root)> built;
};
// The root of the maps named `map_name` (a map file's name without ".tmx").
void register_level_root(const std::string& map_name, LevelRootType type);

// Draws one tile layer of a map.
class LevelTileLayer : public sb::Node2D {
  public:
    LevelTileLayer(std::shared_ptr<const LevelMap> map, size_t layer);
    void draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color,
              int z) override;
    const MapTileLayer& layer() const { return map_->tile_layers[layer_]; }

  protected:
    void ready() override;

  private:
    std::shared_ptr<const LevelMap> map_;
    size_t layer_;
    std::vector<sb::TextureId> textures_;  // per tileset
    bool rows_sorted_ = false;             // the tiles come row by row: rows can be skipped
};

}  // namespace sb::game
