// Broad phase: a uniform grid of square cells hashed into a fixed table of buckets, so the world
// has no bounds. Each collider sits in every cell its box covers; very large boxes go to a short
// list that every query scans instead. Queries return ids sorted ascending, so the narrow phase
// sees candidates in the same order on every run.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace sb::physics_detail {

class UniformGrid {
  public:
    explicit UniformGrid(float cell_size = 32.0f);

    void set_cell_size(float size);  // only while empty
    float cell_size() const { return cell_; }

    void insert(uint32_t id, const Rect2& box);
    void update(uint32_t id, const Rect2& box);
    void remove(uint32_t id);
    bool contains(uint32_t id) const { return id < entries_.size() && entries_[id].present; }

    // Ids whose box may touch `box`, sorted ascending, into `out` (cleared first).
    void query(const Rect2& box, std::vector<uint32_t>& out);

  private:
    struct Entry {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool present = false;
        bool oversize = false;
    };
    struct Range {
        int x0, y0, x1, y1;
    };

    Range range_of(const Rect2& box) const;
    static bool too_big(const Range& r);
    size_t bucket_of(int x, int y) const;
    void place(uint32_t id, const Range& r);
    void unplace(uint32_t id);

    float cell_;
    float inv_cell_;
    std::vector<std::vector<uint32_t>> buckets_;
    std::vector<uint32_t> oversize_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> stamps_;
    uint32_t stamp_ = 0;
    size_t count_ = 0;
};

}  // namespace sb::physics_detail
