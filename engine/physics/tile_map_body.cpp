/*
 * Stores a grid of tile kinds, with optional per-cell shapes, and turns it into a short list of
 * rectangles for collision. Each accepted edit ends in rebuild, which recomputes pieces_ from
 * scratch and notifies the world if there is one. Contacts go the other way: a shape index selects
 * a piece, and the contact point narrows it down to a cell. Cell shapes are checked against the
 * current tile count and size, so set the tiles first.
 */
#include "engine/physics/tile_map_body.hpp"

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/physics/physics_world.hpp"

namespace sb {

TileMapBody::TileMapBody(std::string name) : StaticBody2D(std::move(name)) {}

bool TileMapBody::set_tiles(int columns, int rows, std::vector<TileKind> kinds, float tile_size) {
    // The sign checks come first because a negative count cast to unsigned would become huge; the
    // product is taken in 64 bits so that large maps don't overflow int.
    bool ok = columns >= 0 && rows >= 0 && std::isfinite(tile_size) && tile_size > 0.0f &&
              static_cast<unsigned long long>(columns) * static_cast<unsigned long long>(rows) ==
                  kinds.size();
    if (!ok) {
        log::error("tile map: " + std::to_string(kinds.size()) + " tiles do not fill " +
                   std::to_string(columns) + " x " + std::to_string(rows) + " cells of size " +
                   std::to_string(tile_size) + "; the map is left empty");
        columns_ = rows_ = 0;
        kinds_.clear();
        rebuild();
        return false;
    }
    columns_ = columns;
    rows_ = rows;
    tile_size_ = tile_size;
    kinds_ = std::move(kinds);
    // Cell shapes are looked up by the same index as the kinds, so a list of another length can't
    // be kept. With an equal count the existing shapes stay in force.
    if (cell_rects_.size() != kinds_.size()) cell_rects_.clear();
    rebuild();
    return true;
}

// Checking stops at the first bad shape, and one bad shape rejects the whole list, including any
// shapes set earlier. With 16 pixel tiles, a shape at y 8 with height 8 ends at 16 and passes;
// height 9 ends at 17 and fails.
bool TileMapBody::set_cell_rects(std::vector<Rect2> rects) {
    bool ok = rects.empty() || rects.size() == kinds_.size();
    for (size_t i = 0; ok && i < rects.size(); ++i) {
        const Rect2& r = rects[i];
        ok = std::isfinite(r.position.x) && std::isfinite(r.position.y) &&
             std::isfinite(r.size.x) && std::isfinite(r.size.y) && r.position.x >= 0.0f &&
             r.position.y >= 0.0f && r.size.x > 0.0f && r.size.y > 0.0f &&
             r.end().x <= tile_size_ && r.end().y <= tile_size_;
    }
    if (!ok) {
        log::error("tile map: " + std::to_string(rects.size()) + " cell shapes for " +
                   std::to_string(kinds_.size()) +
                   " cells, or a shape outside its tile; the tiles stay whole");
        rects.clear();
    }
    cell_rects_ = std::move(rects);
    rebuild();
    return ok;
}

Rect2 TileMapBody::cell_rect(int column, int row) const {
    Rect2 whole{{0.0f, 0.0f}, {tile_size_, tile_size_}};
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_ || cell_rects_.empty())
        return whole;
    return cell_rects_[static_cast<size_t>(row) * columns_ + column];
}

// Exact comparison is intended for shapes given as the full tile: such a cell can still merge with
// its neighbours, while the slightest difference makes it a piece of its own.
bool TileMapBody::whole_cell(size_t index) const {
    if (cell_rects_.empty()) return true;
    const Rect2& r = cell_rects_[index];
    return r.position.x == 0.0f && r.position.y == 0.0f && r.size.x == tile_size_ &&
           r.size.y == tile_size_;
}

// Every call rebuilds the whole map and may renumber the pieces, so shape indices obtained earlier
// must not be reused. For many changes at once, set_tiles rebuilds only once.
void TileMapBody::set_tile(int column, int row, TileKind kind) {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
    kinds_[static_cast<size_t>(row) * columns_ + column] = kind;
    rebuild();
}

TileKind TileMapBody::tile_at(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return TileKind::Empty;
    return kinds_[static_cast<size_t>(row) * columns_ + column];
}

Vec2i TileMapBody::cell_at_point(Vec2 world_point) const {
    Vec2 local = global_transform().affine_inverse().xform(world_point);
    // Floor, not truncation: with 16 pixel tiles a local x of -1 gives column -1, where a plain
    // cast would give 0 and put the point inside the map.
    float cx = std::floor(local.x / tile_size_), cy = std::floor(local.y / tile_size_);
    constexpr float LIMIT = 1.0e9f;
    // The negated comparison also catches NaN, and the limit keeps the casts below within int
    // range. The cell returned lies outside any map, so tile_at answers Empty for it.
    if (!(std::fabs(cx) < LIMIT) || !(std::fabs(cy) < LIMIT))
        return {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    return {static_cast<int>(cx), static_cast<int>(cy)};
}

TileKind TileMapBody::tile_at_point(Vec2 world_point) const {
    Vec2i c = cell_at_point(world_point);
    return tile_at(c.x, c.y);
}

TileKind TileMapBody::kind_of_shape(int shape_index) const {
    if (shape_index < 0 || static_cast<size_t>(shape_index) >= pieces_.size())
        return TileKind::Empty;
    return pieces_[static_cast<size_t>(shape_index)].kind;
}

// A contact lies on the border between two cells, where rounding could pick either. For a floor
// whose top is at y 32, with 16 pixel tiles and normal (0, -1), the probe is at y 36 and lands in
// row 2, not row 1.
Vec2i TileMapBody::cell_of_contact(int shape_index, Vec2 world_point, Vec2 normal) const {
    // A quarter tile into the piece, against the normal, lies in the cell that was hit.
    Vec2 probe = world_point - normal * (tile_size_ * 0.25f);
    Vec2i c = cell_at_point(probe);
    if (shape_index < 0 || static_cast<size_t>(shape_index) >= pieces_.size()) return c;
    const Piece& p = pieces_[static_cast<size_t>(shape_index)];
    // Near a corner, or on a shape smaller than its tile, the probe can leave the piece; clamping
    // keeps the answer among the cells that piece covers.
    c.x = clamp(c.x, p.column, p.column + p.columns - 1);
    c.y = clamp(c.y, p.row, p.row + p.rows - 1);
    return c;
}

// Each non-empty cell ends up in exactly one piece; used marks the cells already taken. The scan
// order is fixed, so the same tiles give the same piece indices.
void TileMapBody::rebuild() {
    pieces_.clear();
    std::vector<char> used(kinds_.size(), 0);
    auto at = [&](int c, int r) { return static_cast<size_t>(r) * columns_ + c; };
    // Doesn't check bounds, so callers must test column and row first. Cells with their own shape
    // fail here and never join a run.
    auto free_of = [&](int c, int r, TileKind k) {
        return kinds_[at(c, r)] == k && !used[at(c, r)] && whole_cell(at(c, r));
    };
    const float ts = tile_size_;
    // Cells with a shape of their own first, one piece each.
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            size_t i = at(c, r);
            if (kinds_[i] == TileKind::Empty || whole_cell(i)) continue;
            used[i] = 1;
            Rect2 shape = cell_rects_[i];
            // Cell shapes are relative to their tile, pieces to the body: for column 3, row 2 and
            // 16 pixel tiles this adds (48, 32).
            shape.position = shape.position + Vec2{c * ts, r * ts};
            pieces_.push_back({kinds_[i], c, r, 1, 1, shape});
        }
    // Runs along a row, then grown downward while the rows below match the whole run: floors
    // become one wide piece each, so nothing runs over a seam inside a floor.
    for (TileKind kind : {TileKind::Solid, TileKind::Spikes, TileKind::OneWay}) {
        bool grow_down = kind != TileKind::OneWay;  // every one-way row is its own landing
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < columns_; ++c) {
                if (!free_of(c, r, kind)) continue;
                int c1 = c;
                while (c1 < columns_ && free_of(c1, r, kind)) ++c1;
                // r1 is one past the last row taken. With solid columns 0 to 2 in row 0 and 0 to 4
                // in row 1, the last row, the run grows into a 3 by 2 piece; columns 3 and 4 of
                // row 1 then form a 2 by 1 piece.
                int r1 = r + 1;
                while (grow_down && r1 < rows_) {
                    bool whole = true;
                    for (int x = c; x < c1 && whole; ++x) whole = free_of(x, r1, kind);
                    if (!whole) break;
                    ++r1;
                }
                // Without these marks the scan would start new, overlapping pieces from the rows
                // just absorbed.
                for (int y = r; y < r1; ++y)
                    for (int x = c; x < c1; ++x) used[at(x, y)] = 1;
                pieces_.push_back({kind, c, r, c1 - c, r1 - r,
                                   Rect2{{c * ts, r * ts}, {(c1 - c) * ts, (r1 - r) * ts}}});
            }
        }
    }
    // Must come last, once pieces_ is complete, since the world is told here that the shapes have
    // changed.
    if (world()) world()->object_shapes_changed(this);
}

}  // namespace sb
