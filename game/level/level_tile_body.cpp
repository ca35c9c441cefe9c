/*
 * Creates the level's tile body under the name other code searches for, and switches its
 * collisions through the body's disabled flag, which has the opposite sense of the enabled
 * argument here.
 */
#include "game/level/level_tile_body.hpp"

namespace sb::game {

std::unique_ptr<LevelTileBody> make_tile_body(int columns, int rows, std::vector<TileKind> kinds,
                                              float tile_size) {
    auto body = std::make_unique<LevelTileBody>();
    body->set_name("TileMap");
    body->set_tiles(columns, rows, std::move(kinds), tile_size);
    return body;
}

void set_tile_collisions(LevelTileBody& body, bool enabled) {
    body.set_disabled(!enabled);
}

bool tile_collisions(const LevelTileBody& body) {
    return !body.is_disabled();
}

}  // namespace sb::game
