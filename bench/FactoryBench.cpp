// The default game scene, headless: cost per frame and heap allocations per frame in steady play.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/audio/AudioClipBank.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameComponents.h"
#include "game/presentation/GameSounds.h"
#include "game/presentation/ParticleManager.h"
#include "support/AllocationCounter.h"

namespace {

struct Factory {
    Factory() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("slicework-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<eng::PreferenceStore>(dir / "prefs.sqlite3");
        RegisterGameComponents();
        world.setPrefs(prefs.get());
        AddGameSounds(clips);  // so station sounds play their lengths, as in the game
        world.setAudioClips(&clips);
        eng::LoadSceneFile(world, std::filesystem::path(SLICEWORK_ASSETS_DIR) / "scenes/game.json");
        for (int i = 0; i < 3600; ++i) world.Frame(1.0 / 60.0);  // belts full, pools warm
    }
    ~Factory() {
        prefs.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<eng::PreferenceStore> prefs;
    eng::AudioClipBank clips;
    eng::World world;
};

void BM_DefaultSceneFrame(benchmark::State& state) {
    Factory f;
    for (auto _ : state) f.world.Frame(1.0 / 60.0);
    state.counters["game_s_per_wall_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DefaultSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerFrame(benchmark::State& state) {
    Factory f;
    std::int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        testsupport::AllocationCounter::start();
        for (int i = 0; i < 600; ++i) f.world.Frame(1.0 / 60.0);
        allocations += testsupport::AllocationCounter::stop();
        frames += 600;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// A station waiting for its next pizza asks for the flour puff every frame: a copy made and,
// 0.6 s later, destroyed each frame.
void BM_EffectCopyPerFrame(benchmark::State& state) {
    Factory f;
    auto frame = [&] {
        ParticleManager::Instance->PlayingParticle("DoughParticle", glm::vec3(0.0f, 5.0f, -40.0f));
        f.world.Frame(1.0 / 60.0);
    };
    for (int i = 0; i < 120; ++i) frame();  // copies begin to go: storage kept for reuse
    std::int64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        testsupport::AllocationCounter::start();
        for (int i = 0; i < 600; ++i) frame();
        allocations += testsupport::AllocationCounter::stop();
        frames += 600;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["live_objects"] = static_cast<double>(f.world.objectCount());
}
BENCHMARK(BM_EffectCopyPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
