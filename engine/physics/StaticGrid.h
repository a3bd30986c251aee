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

    // Without branches: most boxes tested share a cell but not a place.
    static bool overlapping(const Bounds& a, const Bounds& b) {
        return (a.min.x <= b.max.x) & (a.max.x >= b.min.x) & (a.min.y <= b.max.y) &
               (a.max.y >= b.min.y) & (a.min.z <= b.max.z) & (a.max.z >= b.min.z);
    }

  private:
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
