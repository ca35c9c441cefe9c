// The level's tile body: a grid of solid, one-way and spike tiles turned into a few merged
// rectangles, so that bodies running along a floor never catch on the seams between tiles.
//
// Solid and spike tiles block from every side; one-way tiles block only from above (the body's
// local -y side). Solid and one-way tiles are in `collision_layer`; spike tiles are in
// `collision_layer` and `spikes_layer` too, so that rays and areas can look for spikes alone.
// The tile (0, 0) has its top-left corner at the node's origin.
//
// A cell fills its whole tile unless it is given a smaller shape of its own (a spike drawn over
// half its tile kills only where it is drawn); such a cell is a piece by itself.
#pragma once

#include <vector>

#include "engine/physics/physics_body_2d.hpp"

namespace sb {

class TileMapBody : public StaticBody2D {
  public:
    struct Piece {
        TileKind kind;
        int column, row;    // top-left cell
        int columns, rows;  // extent in cells
        Rect2 rect;         // the shape, in the body's pixels
    };

    explicit TileMapBody(std::string name = "TileMap");

    // Layers added to spike tiles (default layer 3).
    uint32_t spikes_layer = 1u << 2;

    // Replaces the tiles. `kinds` is row-major, columns × rows entries; anything else clears the
    // map and returns false.
    bool set_tiles(int columns, int rows, std::vector<TileKind> kinds, float tile_size = 16.0f);
    void set_tile(int column, int row, TileKind kind);
    // The shape of each cell inside its tile, in pixels from the tile's top-left corner,
    // row-major like the kinds; an empty list, or a cell's whole tile, means whole tiles. A list
    // of another length, or a shape that leaves its tile, is refused (one console line) and the
    // tiles stay whole.
    bool set_cell_rects(std::vector<Rect2> rects);
    // The shape of the cell's tile that collides (its whole tile unless set otherwise).
    Rect2 cell_rect(int column, int row) const;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float tile_size() const { return tile_size_; }
    // Empty outside the map.
    TileKind tile_at(int column, int row) const;
    // The cell under a world point, and the tile there.
    Vec2i cell_at_point(Vec2 world_point) const;
    TileKind tile_at_point(Vec2 world_point) const;

    // The merged rectangles, one collision shape each (shape index = piece index).
    const std::vector<Piece>& pieces() const { return pieces_; }
    TileKind kind_of_shape(int shape_index) const;
    // The cell of a contact on shape `shape_index` at `world_point` with `normal` pointing out.
    Vec2i cell_of_contact(int shape_index, Vec2 world_point, Vec2 normal) const;

  private:
    void rebuild();

    int columns_ = 0;
    int rows_ = 0;
    float tile_size_ = 16.0f;
    bool whole_cell(size_t index) const;

    std::vector<TileKind> kinds_;
    std::vector<Rect2> cell_rects_;  // empty: every cell whole
    std::vector<Piece> pieces_;
};

}  // namespace sb
