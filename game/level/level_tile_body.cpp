#include "game/level/level_tile_body.hpp"

namespace sb::game {

void TileGridBody::set_tiles(int columns, int rows, std::vector<TileKind> kinds, float tile_size) {
    columns_ = columns;
    rows_ = rows;
    tile_size_ = tile_size;
    kinds_ = std::move(kinds);
    kinds_.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows), TileKind::Empty);
}

TileKind TileGridBody::tile_at(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return TileKind::Empty;
    return kinds_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
}

std::unique_ptr<LevelTileBody> make_tile_body(int columns, int rows, std::vector<TileKind> kinds,
                                              float tile_size) {
    auto body = std::make_unique<LevelTileBody>();
    body->set_name("TileMap");
    body->set_tiles(columns, rows, std::move(kinds), tile_size);
    return body;
}

void set_tile_collisions(LevelTileBody& body, bool enabled) { body.collisions_enabled = enabled; }

bool tile_collisions(const LevelTileBody& body) { return body.collisions_enabled; }

}  // namespace sb::game
