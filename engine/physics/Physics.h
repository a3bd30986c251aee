#pragma once
// Trigger events and ray casts over the registered colliders.
// - Step() finds every overlapping (trigger, collider) pair where one of the two belongs to a
//   moving body, compares with the pairs of the previous step and calls OnTriggerEnter on both
//   objects' components for each pair that is new, in the order of their slots. A pair whose
//   collider was disabled or hidden is forgotten, so it enters again when it comes back.
// - Colliders of no moving body whose box has not changed for a while may be binned in grids
//   (StaticGrid): each moving body looks only in the cells under it. The rest are swept along
//   z (everything in this game moves along z; a box is tested only against open boxes it could
//   pair with, so bodies never test against bodies). Binning is kept while it tests fewer
//   boxes than sweeping them too (tried now and then); the pairs are the same either way.
//   With every trigger binned there is no sweep, and a body that met nothing in the grids and
//   has kept its box and flags is not asked again until they are rebuilt. A body that has moved
//   only where its last answer from the triggers' grid still holds (StaticGrid::Zone) meets the
//   same triggers without asking.
// - Raycast() returns the nearest hit among registered colliders, triggers included.
// - A collider's world box is kept from step to step and made again only after its transform
//   (or one above it) or its centre, size or radius changed.
// - Nothing allocates per step once the lists have grown to the scene's size.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/StaticGrid.h"

namespace eng {

class World;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

class Physics {
  public:
    Physics();
    void Add(Collider& c);
    void Remove(Collider& c);
    // Decides again which registered colliders on `root` and below belong to a moving body.
    void RefreshBodies(const Transform& root);
    void Step(World& world);
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = 1e9f) const;
    std::size_t colliderCount() const { return count_; }
    std::int64_t enterEvents() const { return enterEvents_; }

  private:
    void chooseBinning();
    void refresh(bool query);
    void sortOrder();
    void mergeOrder();
    void sweep();
    void queryGrids(bool regridded);
    void countQueries();
    // kStatic: binned in a grid, left out of the sweep.
    enum BoxFlags : std::uint8_t { kTrigger = 1, kBody = 2, kSphere = 4, kStatic = 8 };
    // Kept by slot and read in slot order: each step walks them once, reading the collider and
    // its transform only to see whether the box must be made again.
    struct Entry {
        Collider* collider = nullptr;
        const Transform* transform = nullptr;  // the collider's (one hop less every step)
        HandleId id;
        // What its box was made from: the box is made again only when one changes.
        glm::vec3 center{0.0f}, size{0.0f};
        float radius = 0.0f;
        std::uint32_t moves = 0;
        std::uint16_t still = 0;  // steps its box has stayed the same, up to kSettle
        bool known = false;
        bool body = false;
        std::uint8_t flags = 0;  // BoxFlags of the last step
        // A body that met nothing in the grids and has kept its box and flags since: while the
        // grids stay as they are it meets nothing there again (parked items are such bodies).
        bool alone = false;
        Bounds bounds;
    };
    // The sweep's order: every live collider by the low z of its box, ties in their order of
    // the step before (so ray casts meet equal hits in the same order).
    struct Place {
        float z = 0.0f;
        int slot = -1;
    };
    // What the sweep reads of a collider, kept together and in sweep order.
    struct SweepBox {
        Bounds bounds;
        int slot = -1;
        std::uint8_t flags = 0;
    };
    // A body's last answer from the triggers' grid, with where it holds (StaticGrid::Zone):
    // a body moving within it meets the same triggers without asking again.
    struct Kept {
        StaticGrid::Zone zone;
        std::uint32_t grids = 0;  // the grids it was asked of (gridsBuilt_), 0 for none
        std::uint8_t flags = 0;
        std::uint8_t count = 0;
        std::array<int, 4> met{};
    };
    void queryBody(Entry& e, Bounds box, int slot);
    void pairWithOpen(std::vector<std::uint32_t>& open, const SweepBox& box, std::size_t& work);
    std::vector<Entry> slots_;  // by Collider::physicsSlot_
    std::vector<Kept> kept_;    // by slot
    std::vector<float> lowZ_;   // by slot: the low z of its box, which the sort reads
    std::vector<int> freeSlots_;
    std::vector<Place> order_;
    // Sort scratch: a place with where it stood before, which breaks ties.
    struct Ranked {
        float z = 0.0f;
        int slot = -1;
        std::uint32_t at = 0;
    };
    std::vector<Ranked> inOrder_, moved_;
    std::vector<SweepBox> swept_;  // sweep scratch: the boxes left out of the grids, in order
    // Triggers left out of the grids this step, counted as their flags change.
    static std::size_t isLoose(std::uint8_t flags) {
        return (flags & (kTrigger | kStatic)) == kTrigger;
    }
    std::size_t looseTriggers_ = 0;
    // Moving triggers, counted the same way: only they can pair with a box of no body that is
    // no trigger, which the sweep leaves out while there are none.
    static std::size_t isMovingTrigger(std::uint8_t flags) {
        return (flags & (kTrigger | kBody)) == (kTrigger | kBody);
    }
    std::size_t movingTriggers_ = 0;
    std::size_t queries_ = 0, largeQueries_ = 0, keptAnswers_ = 0;
    // Sweep scratch: places in swept_ still open, by role (kTrigger | kBody): a box tests only
    // the roles it can pair with (a pair needs a trigger and a moving body).
    std::array<std::vector<std::uint32_t>, 4> open_;
    std::vector<std::uint64_t> pairs_, previous_, entered_;
    // The binned boxes: triggers (any moving body may enter) and the rest (moving triggers only).
    StaticGrid staticTriggers_, staticSolids_;
    std::vector<StaticGrid::Item> binTriggers_, binSolids_;  // build scratch
    std::vector<float> bodySides_;                           // build scratch
    std::uint32_t gridsBuilt_ = 1;  // never 0, which no Kept answer holds for
    bool regrid_ = false;  // a binned collider was removed, or the bodies outgrew the cells
    std::int64_t steps_ = 0, lastRegrid_ = 0;
    // Binning pays only where bodies would meet many open triggers in the sweep: now and then
    // a few steps are tried the other way, and the way that tested fewer boxes is kept.
    bool binning_ = true, probing_ = false;
    std::int64_t nextChoice_ = 0;
    std::size_t work_ = 0, workSteps_ = 0;
    double keptWork_ = 0.0;
    std::size_t count_ = 0;
    std::int64_t enterEvents_ = 0;
};

}  // namespace eng
