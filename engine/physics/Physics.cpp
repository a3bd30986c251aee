#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

namespace {

// Inline, into values: the step runs it for every collider that moved, and a box written
// piecewise and read back whole stalls.
__attribute__((always_inline)) inline void computeBounds(const Collider& c,
                                                         const Transform& transform, glm::vec3& lo,
                                                         glm::vec3& hi) {
    glm::vec3 p, scale;
    transform.pointAndScale(c.center, p, scale);
    scale = glm::abs(scale);
    const glm::vec3 half = c.isSphere()
                               ? glm::vec3(c.radius * std::max({scale.x, scale.y, scale.z}))
                               : 0.5f * c.size * scale;
    lo = p - half;
    hi = p + half;
}

}  // namespace

Bounds Collider::worldBounds() const {
    Bounds b;
    computeBounds(*this, transform(), b.min, b.max);
    return b;
}

bool Collider::attachedToBody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Rigidbody>()) return true;
    }
    return false;
}

void Rigidbody::Awake() {
    world().physics().RefreshBodies(transform());
}

void Collider::OnEnable() {
    world().physics().Add(*this);
}
void Collider::OnDisable() {
    world().physics().Remove(*this);
}

Physics::Physics() {
    slots_.reserve(2048);
    kept_.reserve(2048);
    order_.reserve(2048);
    swept_.reserve(2048);
    lowZ_.reserve(2048);
    pairs_.reserve(1024);
    previous_.reserve(1024);
    for (auto& open : open_) open.reserve(2048);
    entered_.reserve(256);
}

void Physics::Add(Collider& c) {
    if (c.physicsSlot_.value >= 0) return;
    int slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.emplace_back();
        kept_.emplace_back();
        lowZ_.push_back(0.0f);
        // Switching a collider off and on in play then never allocates.
        freeSlots_.reserve(slots_.capacity());
        kept_.reserve(slots_.capacity());
        order_.reserve(slots_.capacity());
    }
    Entry& e = slots_[static_cast<std::size_t>(slot)];
    e.collider = &c;
    e.transform = &c.transform();
    e.id = c.handle();
    e.body = c.attachedToBody();
    kept_[static_cast<std::size_t>(slot)].grids = 0;
    c.physicsSlot_.value = slot;
    order_.push_back(Place{0.0f, slot});
    ++count_;
}

void Physics::Remove(Collider& c) {
    if (c.physicsSlot_.value < 0) return;
    const int slot = c.physicsSlot_.value;
    Entry& e = slots_[static_cast<std::size_t>(slot)];
    if (e.flags & kStatic) regrid_ = true;
    looseTriggers_ -= isLoose(e.flags);
    movingTriggers_ -= isMovingTrigger(e.flags);
    e = Entry{};
    freeSlots_.push_back(slot);
    const auto place = std::find_if(order_.begin(), order_.end(),
                                    [slot](const Place& p) { return p.slot == slot; });
    if (place != order_.end()) order_.erase(place);
    // Forget its pairs now: the slot may be reused before the next step.
    std::erase_if(previous_, [slot](std::uint64_t k) {
        return int(k >> 32) == slot || int(k & 0xffffffffu) == slot;
    });
    c.physicsSlot_.value = -1;
    --count_;
}

void Physics::RefreshBodies(const Transform& root) {
    for (const auto& comp : root.gameObject().components()) {
        auto* c = dynamic_cast<const Collider*>(comp.get());
        if (c && c->physicsSlot_.value >= 0)
            slots_[static_cast<std::size_t>(c->physicsSlot_.value)].body = c->attachedToBody();
    }
    for (const Transform* child : root.children()) RefreshBodies(*child);
}

// Colliders with non-finite bounds get an empty box past every other: they touch nothing.
constexpr float kNowhere = 3.0e38f;

// Bounds::overlaps without branches: the sweep tests many boxes on other belts (apart in x).
static bool overlapping(const Bounds& a, const Bounds& b) {
    return (a.min.x <= b.max.x) & (a.max.x >= b.min.x) & (a.min.y <= b.max.y) &
           (a.max.y >= b.min.y) & (a.min.z <= b.max.z) & (a.max.z >= b.min.z);
}

// A sphere's entry holds its bounding box: the centre is the box's, the radius half its side.
static float distanceSquaredToBox(const glm::vec3& p, const Bounds& b) {
    const glm::vec3 d = p - glm::clamp(p, b.min, b.max);
    return glm::dot(d, d);
}

static bool spheresTouch(const Bounds& a, bool aSphere, const Bounds& b, bool bSphere) {
    const glm::vec3 ca = 0.5f * (a.min + a.max), cb = 0.5f * (b.min + b.max);
    const float ra = 0.5f * (a.max.x - a.min.x), rb = 0.5f * (b.max.x - b.min.x);
    if (aSphere && bSphere) return glm::dot(ca - cb, ca - cb) <= (ra + rb) * (ra + rb);
    return aSphere ? distanceSquaredToBox(ca, b) <= ra * ra
                   : distanceSquaredToBox(cb, a) <= rb * rb;
}

// The later slot first: bodies are asked in slot order and mostly come after what they meet,
// so the step's pairs come nearly in this order. Entries go in the order of the earlier slot.
static std::uint64_t pairKey(int a, int b) {
    if (a < b) std::swap(a, b);
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}
static std::uint64_t entryOrder(std::uint64_t key) {
    return (key << 32) | (key >> 32);
}

// Nearly sorted, insertion sort is close to linear; past a few shifts a key the rest is sorted
// at once.
static void sortNearlySorted(std::vector<std::uint64_t>& keys) {
    const std::size_t n = keys.size();
    std::size_t budget = 4 * n + 64;
    for (std::size_t i = 1; i < n; ++i) {
        if (!(keys[i - 1] > keys[i])) continue;
        const std::uint64_t v = keys[i];
        std::size_t j = i;
        while (j > 0 && keys[j - 1] > v) {
            keys[j] = keys[j - 1];
            --j;
        }
        keys[j] = v;
        if (i - j > budget) {
            std::sort(keys.begin(), keys.end());
            return;
        }
        budget -= i - j;
    }
}

// Steps a box must stay the same before it is binned: one that sways now and then is not
// binned again every time.
constexpr std::uint16_t kSettle = 64;
constexpr std::int64_t kRegridEvery = 256;  // at most, for the bodies' sizes
// Steps between tries of the other way, and the length of a try.
constexpr std::int64_t kChooseEvery = 512, kTrySteps = 32;

void Physics::chooseBinning() {
    const double perStep = static_cast<double>(work_) / static_cast<double>(workSteps_);
    work_ = workSteps_ = 0;
    if (probing_) {
        // The way tried is kept only when clearly cheaper.
        if (!(perStep < 0.9 * keptWork_)) {
            binning_ = !binning_;
            if (binning_)
                for (Entry& e : slots_) e.alone = false;
        }
        probing_ = false;
        nextChoice_ = steps_ + kChooseEvery;
        return;
    }
    // Nothing settles before kSettle steps: the first try comes once the way kept has run.
    if (steps_ > kSettle) {
        keptWork_ = perStep;
        binning_ = !binning_;
        // A body is alone only for grids it was asked of since they were turned on.
        if (binning_)
            for (Entry& e : slots_) e.alone = false;
        probing_ = true;
        nextChoice_ = steps_ + kTrySteps;
        return;
    }
    nextChoice_ = steps_ + kChooseEvery;
}

// A moving body looks in the cells under it, unless it is still where its last answer holds.
__attribute__((always_inline)) inline void Physics::queryBody(Entry& e, const Bounds box,
                                                              int slot) {
    const std::uint8_t flags = e.flags;
    Kept& kept = kept_[static_cast<std::size_t>(slot)];
    if (kept.grids == gridsBuilt_ && kept.flags == flags && staticTriggers_.holds(kept.zone, box)) {
        for (std::uint8_t k = 0; k < kept.count; ++k) pairs_.push_back(pairKey(kept.met[k], slot));
        e.alone = kept.count == 0;
        ++keptAnswers_;
        return;
    }
    auto pairWithBinned = [this, &box, flags, slot](const StaticGrid::Item& s) {
        if (((s.flags | flags) & kSphere) &&
            !spheresTouch(s.bounds, s.flags & kSphere, box, flags & kSphere))
            return;
        pairs_.push_back(pairKey(s.slot, slot));
    };
    const std::size_t before = pairs_.size();
    ++queries_;
    kept.grids = 0;
    if (flags & (kTrigger | kSphere)) {
        // A moving trigger also meets solids, and round shapes meet by distance: asked anew.
        const bool one = staticTriggers_.query(box, pairWithBinned);
        if (flags & kTrigger) staticSolids_.query(box, pairWithBinned);
        largeQueries_ += !one;
        e.alone = pairs_.size() == before;
        return;
    }
    bool keep = true;
    auto keepBinned = [&](const StaticGrid::Item& s) {
        keep &= !(s.flags & kSphere) & (pairs_.size() - before < kept.met.size());
        pairWithBinned(s);
    };
    keep &= staticTriggers_.queryZone(box, keepBinned, kept.zone);
    largeQueries_ += !staticTriggers_.small(box);
    const std::size_t met = pairs_.size() - before;
    e.alone = met == 0;
    if (!keep) return;
    kept.grids = gridsBuilt_;
    kept.flags = flags;
    kept.count = static_cast<std::uint8_t>(met);
    for (std::size_t k = 0; k < met; ++k) {
        const std::uint64_t key = pairs_[before + k];
        kept.met[k] = int(key >> 32) == slot ? int(key & 0xffffffffu) : int(key >> 32);
    }
}

static std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// x and y in one load.
static bool sameBits(const glm::vec3& a, const glm::vec3& b) {
    std::uint64_t axy, bxy;
    std::memcpy(&axy, &a, sizeof axy);
    std::memcpy(&bxy, &b, sizeof bxy);
    return ((axy ^ bxy) | (bits(a.z) ^ bits(b.z))) == 0;
}

// The box of a collider on an object without a parent, from its own values as its transform
// would work out the point (the belts' items and most bodies are such objects).
__attribute__((always_inline)) inline void rootBounds(const Collider& c, const Transform& t,
                                                      glm::vec3& lo, glm::vec3& hi) {
    const glm::vec3 scale = t.localScale();
    glm::vec3 p = c.center * scale;
    if (t.localRotation().w != 1.0f) p = t.localRotation() * p;
    p += t.localPosition();
    const glm::vec3 size = glm::abs(scale);
    const glm::vec3 half = c.isSphere() ? glm::vec3(c.radius * std::max({size.x, size.y, size.z}))
                                        : 0.5f * c.size * size;
    lo = p - half;
    hi = p + half;
}

// Walks the slots in order (the colliders and transforms were made in about that order, and
// the next few are fetched ahead): each box is made again only where something it depends on
// changed, and flagged for this step. With the grids as they were (`query`), a moving body
// asks them here, while its entry is at hand.
void Physics::refresh(bool query) {
    bool regrid = regrid_;
    std::size_t loose = looseTriggers_, movingTriggers = movingTriggers_;
    Entry* const entries = slots_.data();
    // Held here: the entries' stores could alias the vector's own pointer, read again each box.
    float* const lowZ = lowZ_.data();
    const std::size_t n = slots_.size();
    constexpr std::size_t kAhead = 8;
    // A scene that fits the caches gains nothing from it.
    const bool ahead = n > 2048;
    const bool binning = binning_;
    for (std::size_t i = 0; i < n; ++i) {
        if (ahead && i + kAhead < n && entries[i + kAhead].collider) {
            const Entry& next = entries[i + kAhead];
            __builtin_prefetch(&next.collider->center);
            __builtin_prefetch(&next.collider->radius);
            __builtin_prefetch(next.transform);
        }
        Entry& e = entries[i];
        if (!e.collider) continue;
        const Collider& c = *e.collider;
        const Transform& t = *e.transform;
        const std::uint32_t moves = t.moves();
        // As bits: a value written again the same is the same (and a box made again from equal
        // values is the same box).
        const bool sameCenter = sameBits(e.center, c.center), sameSize = sameBits(e.size, c.size);
        const bool sameRadius = bits(e.radius) == bits(c.radius);
        const bool same = e.known & (e.moves == moves) & sameCenter & sameSize & sameRadius;
        // Read on from registers: a box just written piecewise and read back whole stalls.
        Bounds box;
        if (same) {
            box = e.bounds;
            e.still = static_cast<std::uint16_t>(e.still + (e.still < kSettle));
        } else {
            e.known = true;
            e.moves = moves;
            e.center = c.center;
            e.size = c.size;
            e.radius = c.radius;
            e.still = 0;
            glm::vec3 lo, hi;
            if (!t.parent()) {
                rootBounds(c, t, lo, hi);
            } else {
                computeBounds(c, t, lo, hi);
            }
            // A broken transform must not break the sort for every other collider.
            if (!std::isfinite(lo.z + hi.z + lo.x + hi.x + lo.y + hi.y)) {
                lo = glm::vec3(kNowhere);
                hi = glm::vec3(-kNowhere);
            }
            e.bounds.min = lo;
            e.bounds.max = hi;
            lowZ[i] = lo.z;
            box = Bounds{lo, hi};
        }
        auto flags = static_cast<std::uint8_t>((c.isTrigger ? kTrigger : 0) | (e.body ? kBody : 0) |
                                               (c.isSphere() ? kSphere : 0));
        // Only a moving body can pair with a box of no body: such a box, once settled, waits
        // in a grid (a broken one touches nothing anywhere).
        if (binning && !e.body && e.still >= kSettle && box.min.x <= box.max.x) flags |= kStatic;
        if (flags == e.flags) {
            e.alone &= same;
        } else {
            regrid |= ((flags | e.flags) & kStatic) != 0;
            loose += isLoose(flags);
            loose -= isLoose(e.flags);
            movingTriggers += isMovingTrigger(flags);
            movingTriggers -= isMovingTrigger(e.flags);
            e.alone = false;
            e.flags = flags;
        }
        if (query && e.body && !e.alone) queryBody(e, box, static_cast<int>(i));
    }
    regrid_ = regrid;
    looseTriggers_ = loose;
    movingTriggers_ = movingTriggers;
}

// Any stable sort gives the same order. Nearly sorted from the last step, insertion sort is
// close to linear, unless boxes jumped far (an item put back at the start of its belt): past a
// few shifts a box, the rest is merged instead.
void Physics::sortOrder() {
    const std::size_t n = order_.size();
    std::size_t budget = 4 * n + 64;
    // Each place takes its new z as the sort reaches it: the places before it have theirs.
    Place* const order = order_.data();
    const float* const lowZ = lowZ_.data();
    for (std::size_t i = 0; i < n; ++i) {
        const float z = lowZ[static_cast<std::size_t>(order[i].slot)];
        order[i].z = z;
        if (i == 0 || !(order[i - 1].z > z)) continue;
        const Place v = order[i];
        std::size_t j = i;
        while (j > 0 && order[j - 1].z > v.z) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = v;
        if (i - j > budget) {
            for (std::size_t k = i + 1; k < n; ++k)
                order[k].z = lowZ[static_cast<std::size_t>(order[k].slot)];
            mergeOrder();
            return;
        }
        budget -= i - j;
    }
}

// Keeps the longest easy run in order, sorts the boxes out of it and merges the two, ties
// going by the place before.
void Physics::mergeOrder() {
    inOrder_.clear();
    moved_.clear();
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Place& p = order_[i];
        const Ranked r{p.z, p.slot, static_cast<std::uint32_t>(i)};
        const bool beforeNext = i + 1 < n && p.z > order_[i + 1].z;
        if (beforeNext || (!inOrder_.empty() && p.z < inOrder_.back().z)) {
            moved_.push_back(r);
        } else {
            inOrder_.push_back(r);
        }
    }
    auto less = [](const Ranked& a, const Ranked& b) {
        return a.z < b.z || (a.z == b.z && a.at < b.at);
    };
    std::sort(moved_.begin(), moved_.end(), less);
    std::size_t a = 0, b = 0, out = 0;
    while (a < inOrder_.size() || b < moved_.size()) {
        const bool fromKept =
            b == moved_.size() || (a < inOrder_.size() && less(inOrder_[a], moved_[b]));
        const Ranked& r = fromKept ? inOrder_[a++] : moved_[b++];
        order_[out++] = Place{r.z, r.slot};
    }
}

// Drops the boxes of `open` that end before `box` begins and pairs the rest with it. Inlined:
// the sweep calls it for nearly every box.
__attribute__((always_inline)) inline void Physics::pairWithOpen(std::vector<std::uint32_t>& open,
                                                                 const SweepBox& box,
                                                                 std::size_t& work) {
    std::size_t kept = 0;
    const std::size_t n = open.size();
    work += n;
    // Held here: the stores below could alias the vectors' own pointers, read again each box.
    std::uint32_t* const opened = open.data();
    const SweepBox* const swept = swept_.data();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t other = opened[i];
        const SweepBox& o = swept[other];
        if (o.bounds.max.z < box.bounds.min.z) continue;
        opened[kept++] = other;
        if (!overlapping(o.bounds, box.bounds)) continue;
        // Spheres are rare: the boxes' test above stays branch-free for the rest.
        if (((o.flags | box.flags) & kSphere) &&
            !spheresTouch(o.bounds, o.flags & kSphere, box.bounds, box.flags & kSphere))
            continue;
        pairs_.push_back(pairKey(o.slot, box.slot));
    }
    open.resize(kept);
}

// Sweeps the boxes left out of the grids along z, keeping those still open by role: a box is
// tested only against open boxes it could pair with, so moving bodies (most colliders) never
// test against each other, nor still triggers against still triggers.
void Physics::sweep() {
    // Kept at its largest size: filled in place, without a check of its capacity a box.
    if (swept_.size() < order_.size()) swept_.resize(order_.size());
    std::uint32_t count = 0;
    const Entry* const slots = slots_.data();
    SweepBox* const swept = swept_.data();
    // By flags (bit per value of the low four): swept or not. A binned box is not, nor a box of
    // no body that is no trigger while no trigger moves: it meets nothing.
    std::uint16_t swept16 = 0;
    for (unsigned f = 0; f < 16; ++f) {
        const bool solid = (f & (kTrigger | kBody)) == 0;
        if (!(f & kStatic) && !(solid && movingTriggers_ == 0)) swept16 |= std::uint16_t(1u << f);
    }
    for (const Place& p : order_) {
        const Entry& e = slots[static_cast<std::size_t>(p.slot)];
        SweepBox& box = swept[count];
        box.bounds = e.bounds;
        box.slot = p.slot;
        box.flags = e.flags;
        count += (swept16 >> (e.flags & 15u)) & 1u;
    }
    for (auto& open : open_) open.clear();
    std::size_t work = 0;
    const auto test =
        [ this, &work ](std::size_t role, const SweepBox& box) __attribute__((always_inline)) {
        if (!open_[role].empty()) pairWithOpen(open_[role], box, work);
    };
    constexpr std::size_t kSolid = 0, kStill = kTrigger, kMoving = kBody, kBoth = kTrigger | kBody;
    for (std::uint32_t i = 0; i < count; ++i) {
        const SweepBox& box = swept[i];
        const std::size_t role = box.flags & (kTrigger | kBody);
        // A box of no body that is no trigger meets only moving triggers; a still trigger and
        // a body each other's roles and moving triggers; a moving trigger every role.
        switch (role) {
            case kSolid:
                break;
            case kStill:
                test(kMoving, box);
                break;
            case kMoving:
                test(kStill, box);
                break;
            default:
                test(kSolid, box);
                test(kStill, box);
                test(kMoving, box);
        }
        test(kBoth, box);
        open_[role].push_back(i);
    }
    work_ += work;
}

// Every moving body but one that met nothing there and has not changed since, while the grids
// stay as they are.
void Physics::queryGrids(bool regridded) {
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = slots_[i];
        if (!(e.flags & kBody) || (e.alone && !regridded)) continue;
        queryBody(e, e.bounds, static_cast<int>(i));
    }
}

void Physics::countQueries() {
    // Bodies larger than the grids were made for look in several cells: bin again, now and
    // then, for the bodies there are.
    if (largeQueries_ >= 8 && largeQueries_ * 4 > queries_ && steps_ - lastRegrid_ >= kRegridEvery)
        regrid_ = true;
    // A query costs about as much as two tested boxes.
    work_ +=
        staticTriggers_.takeTested() + staticSolids_.takeTested() + 2 * queries_ + keptAnswers_;
    queries_ = largeQueries_ = keptAnswers_ = 0;
}

void Physics::Step(World& world) {
    pairs_.clear();
    // Grids to be built again before this step's queries: the bodies are asked after.
    const bool stale = regrid_ || !binning_;
    refresh(!stale);
    ++steps_;
    const bool regridded = regrid_;
    if (regridded && !stale) pairs_.clear();  // asked of the grids as they were
    if (regridded) {
        binTriggers_.clear();
        binSolids_.clear();
        bodySides_.clear();
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            const Entry& e = slots_[i];
            if (!e.collider) continue;
            const Bounds& b = e.bounds;
            if (e.flags & kStatic) {
                (e.flags & kTrigger ? binTriggers_ : binSolids_)
                    .push_back(StaticGrid::Item{b, static_cast<int>(i), e.flags});
            } else if ((e.flags & kBody) && b.min.x <= b.max.x) {
                bodySides_.push_back(0.5f * std::max(b.max.x - b.min.x, b.max.z - b.min.z));
            }
        }
        // Nine bodies in ten look in one cell.
        float margin = 0.0f;
        if (!bodySides_.empty()) {
            const auto at =
                bodySides_.begin() + static_cast<std::ptrdiff_t>(bodySides_.size() * 9 / 10);
            std::nth_element(bodySides_.begin(), at, bodySides_.end());
            margin = *at;
        }
        staticTriggers_.build(binTriggers_, margin);
        staticSolids_.build(binSolids_, margin);
        gridsBuilt_ = gridsBuilt_ + 1 == 0 ? 1 : gridsBuilt_ + 1;
        regrid_ = false;
        lastRegrid_ = steps_;
    }
    // Kept in order every step: ray casts read it, and ties keep their order from step to step.
    sortOrder();
    // Every pair has a trigger: with every trigger binned, the grids find them all.
    if (looseTriggers_ > 0) sweep();
    if (binning_) {
        if (regridded || stale) queryGrids(regridded);
        countQueries();
    }
    ++workSteps_;
    // A try already dearer than the way kept over its whole length ends at once: it would be
    // given up at its end anyway.
    if (probing_ && static_cast<double>(work_) >= 0.9 * keptWork_ * static_cast<double>(kTrySteps))
        nextChoice_ = steps_;
    if (steps_ >= nextChoice_) chooseBinning();
    sortNearlySorted(pairs_);
    entered_.clear();
    std::set_difference(pairs_.begin(), pairs_.end(), previous_.begin(), previous_.end(),
                        std::back_inserter(entered_));
    std::swap(previous_, pairs_);
    for (std::uint64_t& key : entered_) key = entryOrder(key);
    std::sort(entered_.begin(), entered_.end());
    for (std::uint64_t key : entered_) {
        const int sa = int(key >> 32), sb = int(key & 0xffffffffu);
        const HandleId ia = slots_[static_cast<std::size_t>(sa)].id;
        const HandleId ib = slots_[static_cast<std::size_t>(sb)].id;
        auto* ca = static_cast<Collider*>(HandleTable::instance().get(ia));
        auto* cb = static_cast<Collider*>(HandleTable::instance().get(ib));
        if (!ca || !cb) continue;
        ++enterEvents_;
        for (auto [self, other] : {std::pair{ca, cb}, std::pair{cb, ca}}) {
            GameObject& go = self->gameObject();
            for (std::size_t k = 0; k < go.components().size(); ++k) {
                Component& c = *go.components()[k];
                if (!(c.callbackFlags() & kWantsTrigger)) continue;
                // A call may have hidden either side: the overlap is then over.
                if (!HandleTable::instance().get(ib) || !HandleTable::instance().get(ia)) break;
                if (!ca->gameObject().activeInHierarchy() || !cb->gameObject().activeInHierarchy())
                    break;
                Collider* with = other;  // a lambda may not capture a binding (clang 14)
                world.guarded(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(*with); });
            }
        }
    }
}

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance) const {
    const glm::vec3 d = glm::normalize(direction);
    std::optional<RaycastHit> best;
    for (const Place& place : order_) {
        const Entry& e = slots_[static_cast<std::size_t>(place.slot)];
        const Bounds b = e.collider->worldBounds();
        if (e.collider->isSphere()) {
            const glm::vec3 c = 0.5f * (b.min + b.max);
            const float r = 0.5f * (b.max.x - b.min.x);
            const glm::vec3 oc = origin - c;
            const float along = glm::dot(oc, d);
            const float disc = along * along - (glm::dot(oc, oc) - r * r);
            if (disc < 0.0f) continue;
            float t = -along - std::sqrt(disc);
            if (t < 0.0f) t = 0.0f;  // the origin inside
            if (-along + std::sqrt(disc) < 0.0f || t > maxDistance) continue;
            if (!best || t < best->distance) best = RaycastHit{e.collider, origin + d * t, t};
            continue;
        }
        float tmin = 0.0f, tmax = maxDistance;
        bool hit = true;
        for (int axis = 0; axis < 3 && hit; ++axis) {
            if (std::abs(d[axis]) < 1e-9f) {
                if (origin[axis] < b.min[axis] || origin[axis] > b.max[axis]) hit = false;
                continue;
            }
            float t1 = (b.min[axis] - origin[axis]) / d[axis];
            float t2 = (b.max[axis] - origin[axis]) / d[axis];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) hit = false;
        }
        if (hit && (!best || tmin < best->distance)) {
            best = RaycastHit{e.collider, origin + d * tmin, tmin};
        }
    }
    return best;
}

}  // namespace eng
