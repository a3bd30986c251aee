// The "belts" workload (shared/bench/belts.md) on our engine: 4 belts of 100 pooled items with
// box colliders and rigidbodies, 8 trigger boxes a belt, 30 000 fixed steps of 0.02 s. Parked
// items stay in the physics, stopped at z = 0 (as the peer engine's hidden bodies do). Beside
// it the same work on flat arrays, the floor an engine's bookkeeping is measured against. The
// sized copies run 8 to 128 belts side by side, which an engine must take in linear time.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "BenchReport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace {

constexpr int kBelts = 4;
// A trip takes 1 200 steps and a release comes every 20, so 60 of the 100 are moving once the belt
// is full. The pool comes round after 2 000 steps, when the item next in line has long been
// parked.
constexpr int kItemsPerBelt = 100;
constexpr int kTriggersPerBelt = 8;
constexpr int kSteps = 30000;
constexpr int kReleaseEvery = 20;
// Half a unit is exact in binary, so 1 200 steps land on -600 without rounding.
constexpr float kStep = 0.5f;
constexpr float kEnd = -600.0f;
constexpr double kReferenceUsPerStep = 553.0;

struct Tally {
    std::int64_t entries = 0;
    std::int64_t recycled = 0;
    std::int64_t recycledShort = 0;  // recycled before reaching stage 8
};

// One pooled item, moving only while released; it parks itself at the end of its trip and adds its
// results to the scene's shared tally.
class BeltItem : public eng::Component {
  public:
    int stage = 0;
    bool released = false;
    Tally* tally = nullptr;

    void FixedUpdate() override {
        if (!released) return;
        eng::Transform& t = transform();
        glm::vec3 p = t.localPosition();
        p.z -= kStep;
        if (p.z <= kEnd) {
            ++tally->recycled;
            // Compared before the reset below: a full trip enters each of the 8 triggers once, so
            // another stage marks a lost or doubled entry.
            if (stage != kTriggersPerBelt) ++tally->recycledShort;
            stage = 0;
            p.z = 0.0f;
            released = false;
        }
        t.setLocalPosition(p);
    }
    void OnTriggerEnter(eng::Collider&) override {
        ++stage;
        ++tally->entries;
    }
};

// Releases its next pooled item every 20 steps. Made after the items, so its FixedUpdate runs
// after theirs: an item released in a step first moves in the next one.
class Belt : public eng::Component {
  public:
    // Must not be empty: the index is taken modulo its size.
    std::vector<eng::Ref<BeltItem>> pool;
    std::size_t next = 0;

    void FixedUpdate() override {
        // A count of 1 gives n = 0 and a release at once, then n = 20, 40 and so on, the numbering
        // FlatBelts::step gets from its loop.
        const std::int64_t n = world().time().fixedStepCount - 1;
        if (n % kReleaseEvery != 0) return;
        BeltItem& item = *pool[next].get();
        next = (next + 1) % pool.size();
        glm::vec3 start = item.transform().localPosition();
        start.z = 0.0f;
        item.transform().setLocalPosition(start);
        item.released = true;
    }
};

// Builds the belts and keeps what the benchmarks read. The items hold the address of tally, so a
// scene must stay where it was made.
struct BeltsScene {
    explicit BeltsScene(int belts = kBelts) {
        for (int b = 0; b < belts; ++b) {
            // Belts lie 50 apart and an item reaches a trigger sideways only within 25, so no item
            // meets a neighbour's triggers.
            const float x = 50.0f * static_cast<float>(b);
            for (int k = 0; k < kTriggersPerBelt; ++k) {
                eng::GameObject& t = world.CreateObject("Trigger");
                // Eight centres spread evenly from z = -50 to -550, 71.4 apart. Parked items at z
                // = 0 touch none, since contact starts at a distance of 15.
                t.transform().setLocalPosition(
                    {x, 0.0f, -50.0f - static_cast<float>(k) * 500.0f / 7.0f});
                auto& c = t.AddComponent<eng::BoxCollider>();
                c.size = {30.0f, 30.0f, 10.0f};
                c.isTrigger = true;
            }
            for (int i = 0; i < kItemsPerBelt; ++i) {
                eng::GameObject& go = world.CreateObject("Item");
                go.transform().setLocalPosition({x, 0.0f, 0.0f});
                go.AddComponent<eng::BoxCollider>().size = {20.0f, 5.0f, 20.0f};
                go.AddComponent<eng::Rigidbody>();
                BeltItem& item = go.AddComponent<BeltItem>();
                item.tally = &tally;
                items.push_back(&item);
            }
        }
        for (int b = 0; b < belts; ++b) {
            Belt& belt = world.CreateObject("Belt").AddComponent<Belt>();
            // Belt 2, for instance, takes items 200 to 299, the ones built at its own x.
            for (int i = 0; i < kItemsPerBelt; ++i)
                belt.pool.push_back(items[b * kItemsPerBelt + i]);
        }
    }
    int inFlight() const {
        int n = 0;
        for (const BeltItem* item : items) n += item->released;
        return n;
    }
    Tally tally;
    std::vector<BeltItem*> items;
    // Declared last and so destroyed first, while the tally its components point to still exists.
    eng::World world;
};

void BM_Belts(benchmark::State& state) {
    // The belts are full after 1 200 steps, so the short run still recycles 60 items a belt and
    // its checks have something to test.
    const int steps = bench::smoke() ? 2400 : kSteps;
    for (auto _ : state) {
        // Before the scene is built, so the peak covers building it as well.
        bench::resetPeakRss();
        BeltsScene scene;
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        for (int i = 0; i < steps; ++i) scene.world.Frame(eng::Time::kFixedDeltaTime);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);

        const int inFlight = scene.inFlight();
        const double usPerStep = seconds * 1e6 / steps;
        state.counters["us_per_step"] = usPerStep;
        state.counters["entries"] = static_cast<double>(scene.tally.entries);
        state.counters["in_flight"] = inFlight;
        state.counters["recycled"] = static_cast<double>(scene.tally.recycled);
        state.counters["recycled_short"] = static_cast<double>(scene.tally.recycledShort);
        state.counters["x_faster_than_ref"] = kReferenceUsPerStep / usPerStep;
        // Read before the second scene below can add its own memory.
        state.counters["peak_rss_MB"] = bench::peakRssMB();
        {
            // The split by phase, from a profiled run of its own.
            BeltsScene profiled;
            eng::FrameProfile p;
            profiled.world.setProfile(&p);
            for (int i = 0; i < steps; ++i) profiled.world.Frame(eng::Time::kFixedDeltaTime);
            state.counters["fixed_update_us"] = static_cast<double>(p.fixedUpdateNs) / 1e3 / steps;
            state.counters["physics_us"] = static_cast<double>(p.physicsNs) / 1e3 / steps;
        }
        if (inFlight != kBelts * 1200 / kReleaseEvery) {
            state.SkipWithError("not 240 items in flight once the belts are full");
        } else if (scene.tally.recycledShort != 0) {
            state.SkipWithError("an item was recycled before reaching stage 8");
        } else if (steps == kSteps && scene.tally.entries != 47104) {
            // Four belts release 1 500 items each, which would make 48 000 entries if all
            // finished; 896 are still to come when the steps run out. Fewer steps give another
            // total, so only the full run is compared.
            state.SkipWithError("not 47 104 trigger entries");
        }
    }
}
// One iteration is already the whole run, and the time reported is the one set by hand, which
// leaves out building the scene and the profiled rerun.
BENCHMARK(BM_Belts)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

// The same work on flat arrays: positions, stages and which triggers each item is inside, every
// item tested against its belt's triggers each step.
struct FlatBelts {
    // Members are initialised in the order they are declared, so items must be set before x, and x
    // before the arrays sized from it.
    explicit FlatBelts(int belts = kBelts)
        : belts(belts),
          items(belts * kItemsPerBelt),
          x(static_cast<std::size_t>(items)),
          z(x.size()),
          stage(x.size()),
          released(x.size()),
          inside(x.size()),
          next(static_cast<std::size_t>(belts)) {
        for (int i = 0; i < items; ++i) x[i] = 50.0f * static_cast<float>(i / kItemsPerBelt);
        for (int k = 0; k < kTriggersPerBelt; ++k)
            triggerZ[k] = -50.0f - static_cast<float>(k) * 500.0f / 7.0f;
    }
    // One step in the engine version's order: move and recycle, then release, then look for
    // entries. A release placed before the move would send items off a step early.
    void step(std::int64_t n) {
        for (int i = 0; i < items; ++i) {
            if (!released[i]) continue;
            z[i] -= kStep;
            if (z[i] <= kEnd) {
                ++tally.recycled;
                if (stage[i] != kTriggersPerBelt) ++tally.recycledShort;
                stage[i] = 0;
                z[i] = 0.0f;
                released[i] = 0;
            }
        }
        if (n % kReleaseEvery == 0) {
            for (int b = 0; b < belts; ++b) {
                const int i = b * kItemsPerBelt + next[b];
                next[b] = (next[b] + 1) % kItemsPerBelt;
                z[i] = 0.0f;
                released[i] = 1;
            }
        }
        // Item 20 x 5 x 20 against trigger 30 x 30 x 10, both centred on the belt's x and y.
        for (int i = 0; i < items; ++i) {
            std::uint8_t now = 0;
            // Contact is a distance of at most 10 + 5 along z, as x and y are equal. At z = -35
            // the first trigger, centred at -50, is exactly 15 away and sets bit 0.
            for (int k = 0; k < kTriggersPerBelt; ++k)
                now |= static_cast<std::uint8_t>(std::abs(z[i] - triggerZ[k]) <= 15.0f) << k;
            // Only bits that were clear a step ago count, so the 61 steps an item spends within
            // the first trigger, from -35 to -65, make one entry.
            const std::uint8_t entered = now & ~inside[i];
            inside[i] = now;
            const int count = std::popcount(entered);
            stage[i] += count;
            tally.entries += count;
        }
    }
    int inFlight() const {
        int n = 0;
        for (std::uint8_t r : released) n += r;
        return n;
    }
    int belts, items;
    std::vector<float> x, z;
    std::vector<int> stage;
    std::vector<std::uint8_t> released;
    std::vector<std::uint8_t> inside;  // a bit per trigger of the item's belt
    std::array<float, kTriggersPerBelt> triggerZ{};
    std::vector<int> next;
    Tally tally;
};

void BM_BeltsFlat(benchmark::State& state) {
    const int steps = bench::smoke() ? 2400 : kSteps;
    for (auto _ : state) {
        FlatBelts belts;
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        for (int i = 0; i < steps; ++i) belts.step(i);
        // Uses the result, so that the compiler cannot drop the loop as dead work.
        benchmark::DoNotOptimize(belts.tally.entries);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["us_per_step"] = seconds * 1e6 / steps;
        state.counters["entries"] = static_cast<double>(belts.tally.entries);
        if (belts.inFlight() != kBelts * 1200 / kReleaseEvery || belts.tally.recycledShort != 0 ||
            (steps == kSteps && belts.tally.entries != 47104)) {
            state.SkipWithError("the flat version does not do the workload's work");
        }
    }
}
BENCHMARK(BM_BeltsFlat)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

// The sized copies: fewer steps (the belts are full after 1 200), the same checks but the
// total of entries, which depends on the number of steps.
constexpr int kSizedSteps = 6000;

void BM_BeltsSized(benchmark::State& state) {
    const int belts = static_cast<int>(state.range(0));
    const int steps = bench::smoke() ? 1300 : kSizedSteps;
    for (auto _ : state) {
        BeltsScene scene(belts);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        for (int i = 0; i < steps; ++i) scene.world.Frame(eng::Time::kFixedDeltaTime);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["us_per_step"] = seconds * 1e6 / steps;
        state.counters["entries"] = static_cast<double>(scene.tally.entries);
        if (scene.inFlight() != belts * 1200 / kReleaseEvery || scene.tally.recycledShort != 0)
            state.SkipWithError("the sized belts do not do the workload's work");
    }
}
void BM_BeltsFlatSized(benchmark::State& state) {
    const int belts = static_cast<int>(state.range(0));
    const int steps = bench::smoke() ? 1300 : kSizedSteps;
    for (auto _ : state) {
        FlatBelts flat(belts);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        for (int i = 0; i < steps; ++i) flat.step(i);
        benchmark::DoNotOptimize(flat.tally.entries);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["us_per_step"] = seconds * 1e6 / steps;
        state.counters["entries"] = static_cast<double>(flat.tally.entries);
        if (flat.inFlight() != belts * 1200 / kReleaseEvery || flat.tally.recycledShort != 0)
            state.SkipWithError("the flat version does not do the workload's work");
    }
}
// Each size beside its floor, run one after the other: the machine's load changes over the
// seconds a whole series takes, and the ratio is what is compared.
[[maybe_unused]] const bool kSizedRegistered = [] {
    for (int belts : {8, 16, 32, 64, 128}) {
        using Run = void (*)(benchmark::State&);
        for (auto [name, run] :
             {std::pair<const char*, Run>{"BM_BeltsSized", BM_BeltsSized},
              std::pair<const char*, Run>{"BM_BeltsFlatSized", BM_BeltsFlatSized}}) {
            benchmark::RegisterBenchmark(name, run)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(1)
                ->Arg(belts);
        }
    }
    return true;
}();

}  // namespace
