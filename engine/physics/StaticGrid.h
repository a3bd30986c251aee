#pragma once
// A uniform grid over x and z of boxes that stay put, for the physics' broad phase: a query
// visits only the cells the asked box covers, whatever the layout, so each moving body costs
// about the same however many belts stand beside it.
// - build() bins the given boxes once; the physics builds again only when the set or a box
//   changes. It may be told the half side of the usual box that will be asked about (the
//   margin): each stored box then covers the cells of its box grown by that much, and an asked
//   box no larger looks only in the cell under its centre. The cell side is the median grown
//   box's larger side (x or z), doubled until there are no more than a few cells a box. A box
//   spanning more than 16 cells on an axis is kept on a short list every query tests instead.
// - query() calls back once for each stored box that overlaps the asked one in all three axes
//   (bounds inclusive), whichever cells the two share: a larger asked box reports a pair only
//   in the cell of the corner where their overlap begins.
// - Boxes with non-finite or empty bounds are left out; an empty asked box finds nothing.
// - The arrays keep their capacity: building a grid of the same size again allocates nothing.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"

namespace eng {

class StaticGrid {
  public:
    struct Item {
        Bounds bounds;
        int slot = -1;
        std::uint8_t flags = 0;
    };

    // `items` is read and may be reordered by the caller afterwards: the grid keeps copies.
    void build(const std::vector<Item>& items, float margin = 0.0f);
    bool empty() const { return records_.empty() && wide_.empty(); }
    // Stored boxes the queries have tested since the last call: what the grid's work costs.
    std::size_t takeTested() const {
        const std::size_t n = tested_;
        tested_ = 0;
        return n;
    }
    // Whether `b` looks in one cell only.
    bool small(const Bounds& b) const {
        return (b.max.x - b.min.x <= reach_) & (b.max.z - b.min.z <= reach_);
    }

    // `b` by value: the callback's writes cannot alias it, so it stays in registers. Inlined:
    // the physics asks for every moving body, and a call costs as much as a cell. Returns
    // whether `b` looked in one cell only.
    template <class F>
    __attribute__((always_inline)) bool query(const Bounds b, F&& found) const {
        if (!wide_.empty()) {
            tested_ += wide_.size();
            for (const Item& item : wide_) {
                if (overlapping(item.bounds, b)) found(item);
            }
        }
        const bool one = small(b);
        if (nx_ == 0) return one;
        // Off the grid, or an empty box (min above max).
        if (!((b.max.x >= minX_) & (b.max.z >= minZ_) & (b.min.x <= maxX_) & (b.min.z <= maxZ_) &
              (b.min.x <= b.max.x) & (b.min.z <= b.max.z)))
            return one;
        if (one) {
            // Every stored box it can meet covers the cell under its centre.
            const std::size_t cell =
                static_cast<std::size_t>(cellZ(0.5f * (b.min.z + b.max.z))) * nx_ +
                static_cast<std::size_t>(cellX(0.5f * (b.min.x + b.max.x)));
            const Item* const end = records_.data() + cellStart_[cell + 1];
            tested_ += cellStart_[cell + 1] - cellStart_[cell];
            for (const Item* item = records_.data() + cellStart_[cell]; item != end; ++item) {
                if (overlapping(item->bounds, b)) found(*item);
            }
            return true;
        }
        const int x0 = cellX(b.min.x), x1 = cellX(b.max.x);
        const int z0 = cellZ(b.min.z), z1 = cellZ(b.max.z);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t cell =
                    static_cast<std::size_t>(z) * nx_ + static_cast<std::size_t>(x);
                const std::uint32_t end = cellStart_[cell + 1];
                tested_ += end - cellStart_[cell];
                for (std::uint32_t i = cellStart_[cell]; i < end; ++i) {
                    const Item& item = records_[i];
                    if (!overlapping(item.bounds, b)) continue;
                    // Both cover the cell of the overlap's first corner (cellX is monotonic
                    // and a stored box covers at least its own cells).
                    if (cellX(std::max(b.min.x, item.bounds.min.x)) != x ||
                        cellZ(std::max(b.min.z, item.bounds.min.z)) != z)
                        continue;
                    found(item);
                }
            }
        }
        return false;
    }

    // What a one-cell query found stays what it finds while the asked box keeps its x and y
    // and each end of it along z stays on the same side of every stored box of that cell that
    // it meets in x and y, and within the cell grown by the margin (every stored box it can
    // meet there is one of the cell's). The box's x and y are compared as bits.
    struct Zone {
        std::uint32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
        float minAbove = 0.0f, minAtMost = 0.0f;   // min.z in (minAbove, minAtMost]
        float maxAtLeast = 0.0f, maxBelow = 0.0f;  // max.z in [maxAtLeast, maxBelow)
    };
    // query(), and where that answer holds. Returns false where no zone can be kept: a box of
    // several cells or off the grid, or a grid with wide boxes.
    template <class F>
    __attribute__((always_inline)) bool queryZone(const Bounds b, F&& found, Zone& zone) const {
        if (!wide_.empty() || nx_ == 0 || !small(b) ||
            !((b.max.x >= minX_) & (b.max.z >= minZ_) & (b.min.x <= maxX_) & (b.min.z <= maxZ_) &
              (b.min.x <= b.max.x) & (b.min.z <= b.max.z))) {
            query(b, found);
            return false;
        }
        const int cz = cellZ(0.5f * (b.min.z + b.max.z));
        const int cx = cellX(0.5f * (b.min.x + b.max.x));
        const std::size_t cell = static_cast<std::size_t>(cz) * nx_ + static_cast<std::size_t>(cx);
        // Whatever meets the box covers its cell (the one-cell query's own premise, checked).
        const int fromX = cellX(b.max.x - grow_), toX = cellX(b.min.x + grow_);
        const int fromZ = cellZ(b.max.z - grow_), toZ = cellZ(b.min.z + grow_);
        const bool kept = (fromX <= cx) & (toX >= cx) & (fromZ <= cz) & (toZ >= cz);
        zone.minX = bits(b.min.x);
        zone.minY = bits(b.min.y);
        zone.maxX = bits(b.max.x);
        zone.maxY = bits(b.max.y);
        zone.minAbove = lowestMin(cz, b.min.z);
        zone.maxBelow = highestMax(cz, b.max.z);
        zone.minAtMost = std::numeric_limits<float>::infinity();
        zone.maxAtLeast = -zone.minAtMost;
        const Item* const end = records_.data() + cellStart_[cell + 1];
        tested_ += cellStart_[cell + 1] - cellStart_[cell];
        for (const Item* item = records_.data() + cellStart_[cell]; item != end; ++item) {
            const Bounds& o = item->bounds;
            if (!((o.min.x <= b.max.x) & (o.max.x >= b.min.x) & (o.min.y <= b.max.y) &
                  (o.max.y >= b.min.y)))
                continue;
            if (o.max.z >= b.min.z) {
                zone.minAtMost = std::min(zone.minAtMost, o.max.z);
            } else {
                zone.minAbove = std::max(zone.minAbove, o.max.z);
            }
            if (o.min.z <= b.max.z) {
                zone.maxAtLeast = std::max(zone.maxAtLeast, o.min.z);
            } else {
                zone.maxBelow = std::min(zone.maxBelow, o.min.z);
            }
            if ((o.min.z <= b.max.z) & (o.max.z >= b.min.z)) found(*item);
        }
        return kept;
    }
    // Whether `b` finds what the query that made `zone` found (an empty box finds nothing).
    static bool holds(const Zone& zone, const Bounds& b) {
        return ((bits(b.min.x) ^ zone.minX) | (bits(b.min.y) ^ zone.minY) |
                (bits(b.max.x) ^ zone.maxX) | (bits(b.max.y) ^ zone.maxY)) == 0 &&
               (b.min.z > zone.minAbove) & (b.min.z <= zone.minAtMost) &
                   (b.max.z >= zone.maxAtLeast) & (b.max.z < zone.maxBelow) & (b.min.z <= b.max.z);
    }

    // Without branches: most boxes tested share a cell but not a place.
    static bool overlapping(const Bounds& a, const Bounds& b) {
        return (a.min.x <= b.max.x) & (a.max.x >= b.min.x) & (a.min.y <= b.max.y) &
               (a.max.y >= b.min.y) & (a.min.z <= b.max.z) & (a.max.z >= b.min.z);
    }

  private:
    static std::uint32_t bits(float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    }
    // For a box whose centre is in row cz: below what its min.z (above what its max.z) may go
    // while every stored box it can meet still covers that row. `at` is its own min.z (max.z),
    // which always may.
    float lowestMin(int cz, float at) const;
    float highestMax(int cz, float at) const;

    // Finite coordinates only; clamped before the conversion, so boxes off the grid land on its
    // edge cells.
    int cellX(float x) const {
        return static_cast<int>(std::min(std::max((x - minX_) * inverseCell_, 0.0f), lastX_));
    }
    int cellZ(float z) const {
        return static_cast<int>(std::min(std::max((z - minZ_) * inverseCell_, 0.0f), lastZ_));
    }

    float minX_ = 0.0f, minZ_ = 0.0f, maxX_ = 0.0f, maxZ_ = 0.0f;
    float inverseCell_ = 1.0f;
    // Stored boxes cover their cells grown by grow_ (the margin and a little more, for
    // rounding); asked boxes no wider than reach_ on x and z look in one cell.
    float grow_ = 0.0f, reach_ = -1.0f;
    float lastX_ = 0.0f, lastZ_ = 0.0f;  // nx - 1 and nz - 1
    std::size_t nx_ = 0, nz_ = 0;
    std::vector<std::uint32_t> cellStart_;  // nx * nz + 1 offsets into records_
    std::vector<Item> records_;             // each box once for every cell it covers
    std::vector<Item> wide_;
    std::vector<std::uint32_t> cursor_;
    std::vector<float> sides_;
    std::vector<const Item*> placed_;
    mutable std::size_t tested_ = 0;
};

}  // namespace eng
