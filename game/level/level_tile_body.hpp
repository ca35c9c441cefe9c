// The level's solid body built from its tile layers, named "TileMap": the characters' staff ray
// looks for that name, and spike cells kill. Everything the level code needs from the body goes
// through this header.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/tile_map_body.hpp"

namespace sb::game {

using sb::TileKind;

using LevelTileBody = sb::TileMapBody;

// A body named "TileMap" holding `kinds` (row-major).
std::unique_ptr<LevelTileBody> make_tile_body(int columns, int rows, std::vector<TileKind> kinds,
                                              float tile_size);
// Hidden tiles stop colliding too.
void set_tile_collisions(LevelTileBody& body, bool enabled);
bool tile_collisions(const LevelTileBody& body);

}  // namespace sb::game
