// The level's solid body built from its tile layers, named "TileMap": the characters' staff ray
// looks for that name, and spike cells kill. Everything the level code needs from the body goes
// through this header, so the engine's tile map body replaces the stand-in here alone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/node2d.hpp"
#include "engine/physics/kinematic_collision_2d.hpp"

namespace sb::game {

using sb::TileKind;

// Stand-in with the engine body's interface (sb::TileMapBody): a grid of tile kinds, until the
// physics module's body is linked into the game.
class TileGridBody : public sb::Node2D {
public:
    TileGridBody() : Node2D("TileMap") {}
    void set_tiles(int columns, int rows, std::vector<TileKind> kinds, float tile_size = 16.0f);
    TileKind tile_at(int column, int row) const;
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float tile_size() const { return tile_size_; }
    bool collisions_enabled = true;

private:
    int columns_ = 0;
    int rows_ = 0;
    float tile_size_ = 16.0f;
    std::vector<TileKind> kinds_;
};

using LevelTileBody = TileGridBody;

// A body named "TileMap" holding `kinds` (row-major).
std::unique_ptr<LevelTileBody> make_tile_body(int columns, int rows, std::vector<TileKind> kinds,
                                              float tile_size);
// Hidden tiles stop colliding too.
void set_tile_collisions(LevelTileBody& body, bool enabled);
bool tile_collisions(const LevelTileBody& body);

}  // namespace sb::game
