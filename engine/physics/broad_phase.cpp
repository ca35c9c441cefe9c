/*
 * Sorts boxes into hashed grid cells and collects the ids whose cells a query box touches. An
 * entry stores its cell range rather than its box, and removal walks that stored range to find the
 * buckets again. Moving within the same cells therefore costs nothing. Results are candidates: a
 * shared cell or a hash collision can bring in ids whose boxes do not touch.
 */
#include "engine/physics/broad_phase.hpp"

#include <algorithm>
#include <cmath>

namespace sb::physics_detail {

namespace {
constexpr size_t BUCKETS = 4096;  // a power of two
constexpr int MAX_CELLS = 512;    // boxes covering more cells go to the oversize list
constexpr float CELL_LIMIT = 1.0e6f;

// Floors v / cell to an integer. With 32 px cells, -10 gives -0.3125, which truncates to 0 and
// steps down to -1, while -64 gives exactly -2 and stays. Clamping first keeps the cast to int in
// range.
int cell_coord(float v, float inv) {
    float c = v * inv;
    if (!(c > -CELL_LIMIT)) return static_cast<int>(-CELL_LIMIT);  // also NaN
    if (c > CELL_LIMIT) return static_cast<int>(CELL_LIMIT);
    int i = static_cast<int>(c);  // rounds toward zero: step down for negative fractions
    return c < static_cast<float>(i) ? i - 1 : i;
}
}  // namespace

UniformGrid::UniformGrid(float cell_size) : buckets_(BUCKETS) {
    set_cell_size(cell_size);
}

void UniformGrid::set_cell_size(float size) {
    // Placed entries were bucketed with the old size, so a query using a new one would look in the
    // wrong cells.
    if (count_ != 0 || !(size > 0.0f) || !std::isfinite(size)) return;
    cell_ = size;
    inv_cell_ = 1.0f / size;
}

UniformGrid::Range UniformGrid::range_of(const Rect2& box) const {
    Vec2 end = box.end();
    return {cell_coord(box.position.x, inv_cell_), cell_coord(box.position.y, inv_cell_),
            cell_coord(end.x, inv_cell_), cell_coord(end.y, inv_cell_)};
}

bool UniformGrid::too_big(const Range& r) {
    // Ranges are inclusive, hence the + 1: 32 by 16 cells is 512 and still fits, 33 by 16 is 528
    // and does not. A range can span about two million cells per side, whose product overflows 32
    // bits.
    long long w = static_cast<long long>(r.x1) - r.x0 + 1;
    long long h = static_cast<long long>(r.y1) - r.y0 + 1;
    return w * h > MAX_CELLS;
}

size_t UniformGrid::bucket_of(int x, int y) const {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    return h & (BUCKETS - 1);
}

void UniformGrid::place(uint32_t id, const Range& r) {
    Entry& e = entries_[id];
    e.x0 = r.x0;
    e.y0 = r.y0;
    e.x1 = r.x1;
    e.y1 = r.y1;
    e.present = true;
    e.oversize = too_big(r);
    if (e.oversize) {
        oversize_.push_back(id);
        return;
    }
    // Two cells of one box may share a bucket, which then holds the id twice; unplace drops one
    // copy per cell, so the counts match.
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) buckets_[bucket_of(x, y)].push_back(id);
}

void UniformGrid::unplace(uint32_t id) {
    Entry& e = entries_[id];
    auto drop = [id](std::vector<uint32_t>& list) {
        auto it = std::find(list.begin(), list.end(), id);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    };
    if (e.oversize) {
        drop(oversize_);
    } else {
        for (int y = e.y0; y <= e.y1; ++y)
            for (int x = e.x0; x <= e.x1; ++x) drop(buckets_[bucket_of(x, y)]);
    }
    e.present = false;
}

void UniformGrid::insert(uint32_t id, const Rect2& box) {
    if (id >= entries_.size()) {
        entries_.resize(id + 1);
        stamps_.resize(id + 1, 0);
    }
    if (entries_[id].present) {
        update(id, box);
        return;
    }
    place(id, range_of(box));
    ++count_;
}

void UniformGrid::update(uint32_t id, const Rect2& box) {
    if (!contains(id)) {
        insert(id, box);
        return;
    }
    Range r = range_of(box);
    const Entry& e = entries_[id];
    // The range alone decides the buckets, so an unchanged one needs no work.
    if (r.x0 == e.x0 && r.y0 == e.y0 && r.x1 == e.x1 && r.y1 == e.y1) return;
    unplace(id);
    place(id, r);
}

void UniformGrid::remove(uint32_t id) {
    if (!contains(id)) return;
    unplace(id);
    --count_;
}

void UniformGrid::query(const Rect2& box, std::vector<uint32_t>& out) {
    out.clear();
    // A new stamp per query marks ids as already taken without clearing the array.
    if (++stamp_ == 0) {  // wrapped: forget every old stamp
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        stamp_ = 1;
    }
    auto take = [&](uint32_t id) {
        if (stamps_[id] == stamp_) return;
        stamps_[id] = stamp_;
        out.push_back(id);
    };
    Range r = range_of(box);
    if (too_big(r)) {
        // Walking that many cells would cost more than scanning the entries, which include the
        // oversize ones.
        for (uint32_t id = 0; id < entries_.size(); ++id)
            if (entries_[id].present) take(id);
    } else {
        for (uint32_t id : oversize_) take(id);
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x)
                for (uint32_t id : buckets_[bucket_of(x, y)]) take(id);
    }
    // Usually a handful of ids: insertion sort beats the general one there.
    if (out.size() <= 24) {
        for (size_t i = 1; i < out.size(); ++i) {
            uint32_t v = out[i];
            size_t j = i;
            for (; j > 0 && out[j - 1] > v; --j) out[j] = out[j - 1];
            out[j] = v;
        }
    } else {
        std::sort(out.begin(), out.end());
    }
}

}  // namespace sb::physics_detail
