// The game scene, headless: cost per frame with its split by phase, heap allocations per frame
// in steady play, for the default scene (one line) and the full factory (all four lines).
#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "FactoryScene.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/presentation/ParticleManager.h"
#include "support/AllocationCounter.h"

namespace {

int warmFrames() {
    return bench::smoke() ? 120 : 3600;
}

void frameCost(benchmark::State& state, bench::Factory& f) {
    for (auto _ : state) f.world.Frame(1.0 / 60.0);
    state.counters["game_s_per_wall_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);

    // The split comes from a run of its own: the clock reads would colour the figure above.
    eng::FrameProfile p;
    f.world.setProfile(&p);
    f.frames(bench::smoke() ? 60 : 3600);
    f.world.setProfile(nullptr);
    const double frames = static_cast<double>(p.frames);
    auto us = [&](std::int64_t ns) { return static_cast<double>(ns) / 1e3 / frames; };
    state.counters["logic_us"] = us(p.totalNs());
    state.counters["fixed_us"] = us(p.fixedUpdateNs + p.physicsNs);
    state.counters["fixed_update_us"] = us(p.fixedUpdateNs);
    state.counters["physics_us"] = us(p.physicsNs);
    state.counters["update_us"] = us(p.updateNs);
    state.counters["routines_us"] = us(p.routinesNs);
    state.counters["invokes_us"] = us(p.invokesNs);
    state.counters["tweens_us"] = us(p.tweensNs);
    state.counters["start_us"] = us(p.startNs);
    state.counters["end_frame_us"] = us(p.endFrameNs);
    state.counters["us_per_fixed_step"] = static_cast<double>(p.fixedUpdateNs + p.physicsNs) / 1e3 /
                                          static_cast<double>(p.fixedSteps);
    state.counters["objects"] = static_cast<double>(f.world.objectCount());

    // Lookups of stored keys by name, over whole seconds: the once-a-second looks count too.
    const std::uint64_t before = f.world.prefs().lookups();
    const int counted = bench::smoke() ? 120 : 3600;
    f.frames(counted);
    state.counters["store_lookups_per_frame"] =
        static_cast<double>(f.world.prefs().lookups() - before) / counted;
}

void frameCost(benchmark::State& state, bool allLines) {
    bench::Factory f(allLines, warmFrames());
    frameCost(state, f);
}

void BM_DefaultSceneFrame(benchmark::State& state) {
    frameCost(state, false);
}
BENCHMARK(BM_DefaultSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_FullFactoryFrame(benchmark::State& state) {
    frameCost(state, true);
}
BENCHMARK(BM_FullFactoryFrame)->Unit(benchmark::kMicrosecond);

// The late-game factory: the greedy bot's store just before its first franchise, at most six
// hours in (every line, upgraded machines, a busy hub), loaded as a player's saved progress.
void BM_LateFactoryFrame(benchmark::State& state) {
    const auto stored = bench::BotProgress(bench::smoke() ? 600.0 : 6 * 3600.0);
    if (stored.empty()) {
        state.SkipWithError("the greedy bot's run of the binary failed");
        return;
    }
    bench::Factory f(stored, warmFrames());
    frameCost(state, f);
}
BENCHMARK(BM_LateFactoryFrame)->Unit(benchmark::kMicrosecond);

// Heap allocations per frame of `game` (a Factory or a FreshGame) over batches of frames.
template <class Game>
void countAllocations(benchmark::State& state, Game& game) {
    const int batch = bench::smoke() ? 60 : 600;
    std::int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        testsupport::AllocationCounter::start();
        game.frames(batch);
        allocations += testsupport::AllocationCounter::stop();
        frames += batch;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
}

void allocations(benchmark::State& state, bool allLines) {
    bench::Factory f(allLines, warmFrames());
    countAllocations(state, f);
}

void BM_AllocationsPerFrame(benchmark::State& state) {
    allocations(state, false);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullFactoryAllocationsPerFrame(benchmark::State& state) {
    allocations(state, true);
}
BENCHMARK(BM_FullFactoryAllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// A fresh install with no video to show: the unlock and upgrade buttons ask for one every
// frame, and every no is reported to analytics (counted, not written, while it repeats).
void BM_PollingButtonsAllocationsPerFrame(benchmark::State& state) {
    bench::FreshGame g(warmFrames());
    countAllocations(state, g);
    state.counters["analytics_records"] =
        static_cast<double>(g.sdks->analyticsFile.recent().size());
}
BENCHMARK(BM_PollingButtonsAllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// A station waiting for its next pizza asks for the flour puff every frame: a copy made and,
// 0.6 s later, destroyed each frame.
void BM_EffectCopyPerFrame(benchmark::State& state) {
    bench::Factory f(false, warmFrames());
    auto frame = [&] {
        ParticleManager::Instance->PlayingParticle("DoughParticle", glm::vec3(0.0f, 5.0f, -40.0f));
        f.world.Frame(1.0 / 60.0);
    };
    for (int i = 0; i < 120; ++i) frame();  // copies begin to go: storage kept for reuse
    const int batch = bench::smoke() ? 60 : 600;
    std::int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        testsupport::AllocationCounter::start();
        for (int i = 0; i < batch; ++i) frame();
        allocations += testsupport::AllocationCounter::stop();
        frames += batch;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["live_objects"] = static_cast<double>(f.world.objectCount());
}
BENCHMARK(BM_EffectCopyPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
