// The "belts" workload (shared/bench/belts.md) on our engine: 4 belts of 100 pooled items with
// box colliders and rigidbodies, 8 trigger boxes a belt, 30 000 fixed steps of 0.02 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "BenchReport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace {

constexpr int kBelts = 4;
constexpr int kItemsPerBelt = 100;
constexpr int kTriggersPerBelt = 8;
constexpr int kSteps = 30000;
constexpr int kReleaseEvery = 20;
constexpr float kStep = 0.5f;
constexpr float kEnd = -600.0f;
constexpr double kReferenceUsPerStep = 553.0;

struct Tally {
    std::int64_t entries = 0;
    std::int64_t recycled = 0;
    std::int64_t recycledShort = 0;  // recycled before reaching stage 8
};

class BeltItem : public eng::Component {
  public:
    int stage = 0;
    Tally* tally = nullptr;

    void FixedUpdate() override {
        eng::Transform& t = transform();
        glm::vec3 p = t.localPosition();
        p.z -= kStep;
        if (p.z <= kEnd) {
            ++tally->recycled;
            if (stage != kTriggersPerBelt) ++tally->recycledShort;
            stage = 0;
            p.z = 0.0f;
            gameObject().SetActive(false);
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
    std::vector<eng::Ref<eng::GameObject>> pool;
    std::size_t next = 0;

    void FixedUpdate() override {
        const std::int64_t n = world().time().fixedStepCount - 1;
        if (n % kReleaseEvery != 0) return;
        eng::GameObject& item = *pool[next].get();
        next = (next + 1) % pool.size();
        glm::vec3 start = item.transform().localPosition();
        start.z = 0.0f;
        item.transform().setLocalPosition(start);
        item.SetActive(true);
    }
};

struct BeltsScene {
    BeltsScene() {
        for (int b = 0; b < kBelts; ++b) {
            const float x = 50.0f * static_cast<float>(b);
            for (int k = 0; k < kTriggersPerBelt; ++k) {
                eng::GameObject& t = world.CreateObject("Trigger");
                t.transform().setLocalPosition(
                    {x, 0.0f, -50.0f - static_cast<float>(k) * 500.0f / 7.0f});
                auto& c = t.AddComponent<eng::BoxCollider>();
                c.size = {30.0f, 30.0f, 10.0f};
                c.isTrigger = true;
            }
            for (int i = 0; i < kItemsPerBelt; ++i) {
                eng::GameObject& go = world.CreateObject("Item");
                go.SetActive(false);
                go.transform().setLocalPosition({x, 0.0f, 0.0f});
                go.AddComponent<eng::BoxCollider>().size = {20.0f, 5.0f, 20.0f};
                go.AddComponent<eng::Rigidbody>();
                go.AddComponent<BeltItem>().tally = &tally;
                items.push_back(&go);
            }
        }
        for (int b = 0; b < kBelts; ++b) {
            Belt& belt = world.CreateObject("Belt").AddComponent<Belt>();
            for (int i = 0; i < kItemsPerBelt; ++i)
                belt.pool.push_back(items[b * kItemsPerBelt + i]);
        }
    }
    int inFlight() const {
        int n = 0;
        for (const eng::GameObject* go : items) n += go->activeSelf();
        return n;
    }
    Tally tally;
    std::vector<eng::GameObject*> items;
    eng::World world;
};

void BM_Belts(benchmark::State& state) {
    const int steps = bench::smoke() ? 2400 : kSteps;
    for (auto _ : state) {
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
            state.SkipWithError("not 47 104 trigger entries");
        }
    }
}
BENCHMARK(BM_Belts)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace
