/*
 * Bins boxes that stay put into a grid over x and z, and works out how far a body may move along z
 * before its last answer must be asked again. build() first settles the cell side and the grid's
 * extent, then counts the records of each cell, then copies the boxes into place. Counting and
 * copying must map a box to the same cells, or records would land in a neighbour's range.
 * lowestMin() and highestMax() turn the same mapping round to give queryZone() the limits of a
 * kept answer.
 */
#include "engine/physics/StaticGrid.h"

#include <cmath>

namespace eng {

namespace {

constexpr double kMaxSpanCells = 16.0;

float largerSide(const Bounds& b) {
    return std::max(b.max.x - b.min.x, b.max.z - b.min.z);
}

// A NaN or an infinity in any term makes the sum non-finite, so one test covers all six ends.
bool usable(const Bounds& b) {
    return std::isfinite(b.min.x + b.max.x + b.min.y + b.max.y + b.min.z + b.max.z) &&
           b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z;
}

float largestCoordinate(const Bounds& b) {
    return std::max({std::abs(b.min.x), std::abs(b.max.x), std::abs(b.min.z), std::abs(b.max.z)});
}

}  // namespace

void StaticGrid::build(const std::vector<Item>& items, float margin) {
    records_.clear();
    wide_.clear();
    placed_.clear();
    sides_.clear();
    nx_ = nz_ = 0;
    reach_ = -1.0f;
    float largest = 0.0f;
    for (const Item& item : items) {
        if (!usable(item.bounds)) continue;
        placed_.push_back(&item);
        sides_.push_back(largerSide(item.bounds));
        largest = std::max(largest, largestCoordinate(item.bounds));
    }
    cellStart_.assign(1, 0);
    if (placed_.empty()) return;
    // A margin that is negative or not finite counts as none.
    margin = std::isfinite(margin) ? std::max(margin, 0.0f) : 0.0f;
    // The slack outweighs the rounding of a centre or a grown side at these coordinates.
    grow_ = margin + 1e-5f * (largest + margin);
    // Only the middle side has to be in its place, so there is no full sort; of four sides it is
    // the third smallest.
    const auto middle = sides_.begin() + static_cast<std::ptrdiff_t>(sides_.size() / 2);
    std::nth_element(sides_.begin(), middle, sides_.end());
    double cell = std::max(static_cast<double>(*middle) + 2.0 * grow_, 1e-3);
    // A sparse layout gets larger cells, not a huge array.
    const double maxCells = 4.0 * static_cast<double>(placed_.size()) + 64.0;
    float wideSide = 0.0f;
    for (;;) {
        wideSide = static_cast<float>(kMaxSpanCells * cell);
        double minX = 1e300, minZ = 1e300, maxX = -1e300, maxZ = -1e300;
        for (const Item* item : placed_) {
            if (largerSide(item->bounds) > wideSide) continue;
            minX = std::min(minX, static_cast<double>(item->bounds.min.x - grow_));
            minZ = std::min(minZ, static_cast<double>(item->bounds.min.z - grow_));
            maxX = std::max(maxX, static_cast<double>(item->bounds.max.x + grow_));
            maxZ = std::max(maxZ, static_cast<double>(item->bounds.max.z + grow_));
        }
        if (minX > maxX) break;  // every box is wide
        const double nx = std::floor((maxX - minX) / cell) + 1.0;
        const double nz = std::floor((maxZ - minZ) / cell) + 1.0;
        // 100 boxes allow 464 cells: a 30 x 20 grid is too many, and with the side doubled it
        // comes to about 15 x 10. The extent is worked out anew each time, because a larger cell
        // also lets in boxes that were wide before.
        if (nx * nz > maxCells) {
            cell *= 2.0;
            continue;
        }
        minX_ = static_cast<float>(minX);
        minZ_ = static_cast<float>(minZ);
        maxX_ = static_cast<float>(maxX);
        maxZ_ = static_cast<float>(maxZ);
        inverseCell_ = static_cast<float>(1.0 / cell);
        nx_ = static_cast<std::size_t>(nx);
        nz_ = static_cast<std::size_t>(nz);
        lastX_ = static_cast<float>(nx_ - 1);
        lastZ_ = static_cast<float>(nz_ - 1);
        // No point of a box this size is further than the margin from its centre on x or z, so
        // every stored box it meets, once grown, reaches the centre's cell.
        reach_ = 2.0f * margin;
        break;
    }
    cellStart_.assign(nx_ * nz_ + 1, 0);
    auto eachCell = [this](const Bounds& b, auto&& f) {
        const int x0 = cellX(b.min.x - grow_), x1 = cellX(b.max.x + grow_);
        const int z0 = cellZ(b.min.z - grow_), z1 = cellZ(b.max.z + grow_);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                f(static_cast<std::size_t>(z) * nx_ + static_cast<std::size_t>(x));
    };
    for (const Item* item : placed_) {
        if (nx_ == 0 || largerSide(item->bounds) > wideSide) {
            wide_.push_back(*item);
            continue;
        }
        // Counted one place up, so that the running sum below gives start offsets: counts of 2, 0
        // and 3 become 0, 2, 2, 5.
        eachCell(item->bounds, [this](std::size_t c) { ++cellStart_[c + 1]; });
    }
    if (nx_ == 0) return;
    for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    records_.resize(cellStart_.back());
    // Filling moves these copies of the starts forward; cellStart_ itself must stay as it is for
    // the queries.
    cursor_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (const Item* item : placed_) {
        if (largerSide(item->bounds) > wideSide) continue;
        eachCell(item->bounds, [this, item](std::size_t c) { records_[cursor_[c]++] = *item; });
    }
}

// A stored box covers the rows from cellZ(min.z - grow_) to cellZ(max.z + grow_) (as build()
// works them out, rounding and all): one whose max.z reaches `low` covers row cz when
// cellZ(low + grow_) is cz or more, and rounding keeps that for every larger max.z. The row's
// edge is tried first, and the box's own end, which is always safe, kept if it fails.
float StaticGrid::lowestMin(int cz, float at) const {
    // cellZ() never gives less than 0, so no box ends too low for the first row and there is no
    // limit.
    if (cz == 0) return -std::numeric_limits<float>::infinity();
    const double cell = 1.0 / static_cast<double>(inverseCell_);
    const auto edge = static_cast<float>(static_cast<double>(minZ_) + cz * cell -
                                         static_cast<double>(grow_) + 1e-3 * cell);
    const float low = edge < at && cellZ(edge + grow_) >= cz ? edge : at;
    // One float lower, because a zone's minAbove is itself outside the zone while `low` is still
    // allowed.
    return std::nextafter(low, -std::numeric_limits<float>::infinity());
}

// The mirror of lowestMin(): a stored box covers row cz while cellZ(min.z - grow_) is cz or less,
// the last row has no limit, and the result is one float higher because maxBelow is outside the
// zone.
float StaticGrid::highestMax(int cz, float at) const {
    if (static_cast<float>(cz) >= lastZ_) return std::numeric_limits<float>::infinity();
    const double cell = 1.0 / static_cast<double>(inverseCell_);
    const auto edge = static_cast<float>(static_cast<double>(minZ_) + (cz + 1) * cell +
                                         static_cast<double>(grow_) - 1e-3 * cell);
    const float high = edge > at && cellZ(edge - grow_) <= cz ? edge : at;
    return std::nextafter(high, std::numeric_limits<float>::infinity());
}

}  // namespace eng
