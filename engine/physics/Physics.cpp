#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

namespace {

// Inline: the step runs it for every collider, and a returned Bounds read back whole stalls on
// its piecewise stores.
inline void computeBounds(const Collider& c, const Transform& transform, Bounds& out) {
    const glm::vec3 p = transform.TransformPoint(c.center);
    const glm::vec3 scale = glm::abs(transform.lossyScale());
    const glm::vec3 half = c.isSphere()
                               ? glm::vec3(c.radius * std::max({scale.x, scale.y, scale.z}))
                               : 0.5f * c.size * scale;
    out.min = p - half;
    out.max = p + half;
}

}  // namespace

Bounds Collider::worldBounds() const {
    Bounds b;
    computeBounds(*this, transform(), b);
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
    order_.reserve(2048);
    pairs_.reserve(1024);
    previous_.reserve(1024);
    openTriggers_.reserve(2048);
    openOthers_.reserve(2048);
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
    }
    Entry& e = slots_[static_cast<std::size_t>(slot)];
    e.collider = &c;
    e.transform = &c.transform();
    e.id = c.handle();
    e.body = c.attachedToBody();
    c.physicsSlot_.value = slot;
    order_.push_back(SweepBox{Bounds{}, slot, 0});
    ++count_;
}

void Physics::Remove(Collider& c) {
    if (c.physicsSlot_.value < 0) return;
    const int slot = c.physicsSlot_.value;
    slots_[static_cast<std::size_t>(slot)] = Entry{};
    freeSlots_.push_back(slot);
    const auto box = std::find_if(order_.begin(), order_.end(),
                                  [slot](const SweepBox& b) { return b.slot == slot; });
    if (box != order_.end()) {
        if (box->flags & kStatic) regrid_ = true;
        order_.erase(box);
    }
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

static std::uint64_t pairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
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
        if (!(perStep < 0.9 * keptWork_)) binning_ = !binning_;
        probing_ = false;
        nextChoice_ = steps_ + kChooseEvery;
        return;
    }
    // Nothing settles before kSettle steps: the first try comes once the way kept has run.
    if (steps_ > kSettle) {
        keptWork_ = perStep;
        binning_ = !binning_;
        probing_ = true;
        nextChoice_ = steps_ + kTrySteps;
        return;
    }
    nextChoice_ = steps_ + kChooseEvery;
}

void Physics::Step(World& world) {
    bool regrid = regrid_;
    for (SweepBox& box : order_) {
        Entry& e = slots_[static_cast<std::size_t>(box.slot)];
        const Collider& c = *e.collider;
        auto flags = static_cast<std::uint8_t>((c.isTrigger ? kTrigger : 0) | (e.body ? kBody : 0) |
                                               (c.isSphere() ? kSphere : 0));
        const std::uint32_t moves = e.transform->moves();
        if (e.known && e.moves == moves && e.center == c.center && e.size == c.size &&
            e.radius == c.radius) {
            e.still = static_cast<std::uint16_t>(e.still + (e.still < kSettle));
        } else {
            e.known = true;
            e.moves = moves;
            e.center = c.center;
            e.size = c.size;
            e.radius = c.radius;
            e.still = 0;
            Bounds& b = box.bounds;
            computeBounds(c, *e.transform, b);
            // A broken transform must not break the sort for every other collider.
            if (!std::isfinite(b.min.z + b.max.z + b.min.x + b.max.x + b.min.y + b.max.y))
                b = Bounds{glm::vec3(kNowhere), glm::vec3(-kNowhere)};
        }
        // Only a moving body can pair with a box of no body: such a box, once settled, waits
        // in a grid (a broken one touches nothing anywhere).
        if (binning_ && !e.body && e.still >= kSettle && box.bounds.min.x <= box.bounds.max.x)
            flags |= kStatic;
        regrid |= (flags != box.flags) & (((flags | box.flags) & kStatic) != 0);
        box.flags = flags;
    }
    ++steps_;
    if (regrid) {
        binTriggers_.clear();
        binSolids_.clear();
        bodySides_.clear();
        for (const SweepBox& box : order_) {
            const Bounds& b = box.bounds;
            if (box.flags & kStatic) {
                (box.flags & kTrigger ? binTriggers_ : binSolids_)
                    .push_back(StaticGrid::Item{b, box.slot, box.flags});
            } else if ((box.flags & kBody) && b.min.x <= b.max.x) {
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
        regrid_ = false;
        lastRegrid_ = steps_;
    }
    // Nearly sorted from the last step: insertion sort is close to linear here.
    for (std::size_t i = 1; i < order_.size(); ++i) {
        if (!(order_[i - 1].bounds.min.z > order_[i].bounds.min.z)) continue;
        const SweepBox v = order_[i];
        std::size_t j = i;
        while (j > 0 && order_[j - 1].bounds.min.z > v.bounds.min.z) {
            order_[j] = order_[j - 1];
            --j;
        }
        order_[j] = v;
    }
    // Sweep along z keeping the boxes still open, triggers apart from the rest: a box is
    // tested only against open boxes it could pair with, so moving bodies (most colliders)
    // never test against each other.
    pairs_.clear();
    openTriggers_.clear();
    openOthers_.clear();
    // Drops the boxes of `open` that end before `box` begins and pairs the rest with it.
    std::size_t work = 0;
    auto pairWithOpen = [this, &work](std::vector<std::uint32_t>& open, const SweepBox& box) {
        std::size_t kept = 0;
        const std::size_t n = open.size();
        work += n;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t other = open[i];
            const SweepBox& o = order_[other];
            if (o.bounds.max.z < box.bounds.min.z) continue;
            open[kept++] = other;
            const bool moving = ((o.flags | box.flags) & kBody) != 0;
            if (!(moving & overlapping(o.bounds, box.bounds))) continue;
            // Spheres are rare: the boxes' test above stays branch-free for the rest.
            if (((o.flags | box.flags) & kSphere) &&
                !spheresTouch(o.bounds, o.flags & kSphere, box.bounds, box.flags & kSphere))
                continue;
            pairs_.push_back(pairKey(o.slot, box.slot));
        }
        open.resize(kept);
    };
    std::size_t queries = 0, largeQueries = 0;
    for (std::uint32_t i = 0; i < order_.size(); ++i) {
        const SweepBox& box = order_[i];
        if (box.flags & kStatic) continue;
        if ((box.flags & kBody) && binning_) {
            auto pairWithBinned = [this, &box](const StaticGrid::Item& s) {
                if (((s.flags | box.flags) & kSphere) &&
                    !spheresTouch(s.bounds, s.flags & kSphere, box.bounds, box.flags & kSphere))
                    return;
                pairs_.push_back(pairKey(s.slot, box.slot));
            };
            const bool one = staticTriggers_.query(box.bounds, pairWithBinned);
            if (box.flags & kTrigger) staticSolids_.query(box.bounds, pairWithBinned);
            ++queries;
            largeQueries += !one;
        }
        if (!openTriggers_.empty()) pairWithOpen(openTriggers_, box);
        if (box.flags & kTrigger) {
            if (!openOthers_.empty()) pairWithOpen(openOthers_, box);
            openTriggers_.push_back(i);
        } else {
            openOthers_.push_back(i);
        }
    }
    // Bodies larger than the grids were made for look in several cells: bin again, now and
    // then, for the bodies there are.
    if (largeQueries >= 8 && largeQueries * 4 > queries && steps_ - lastRegrid_ >= kRegridEvery)
        regrid_ = true;
    // A query costs about as much as two tested boxes.
    work_ += work + staticTriggers_.takeTested() + staticSolids_.takeTested() + 2 * queries;
    ++workSteps_;
    if (steps_ >= nextChoice_) chooseBinning();
    std::sort(pairs_.begin(), pairs_.end());
    entered_.clear();
    std::set_difference(pairs_.begin(), pairs_.end(), previous_.begin(), previous_.end(),
                        std::back_inserter(entered_));
    std::swap(previous_, pairs_);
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
    for (const SweepBox& box : order_) {
        const Entry& e = slots_[static_cast<std::size_t>(box.slot)];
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
