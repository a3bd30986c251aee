#pragma once
// The default game scene, headless, as the benchmarks run it: a fresh preference store, the
// game's sounds (stations wait for their lengths), and optionally every line switched on.
#include <filesystem>
#include <memory>

#include "engine/audio/AudioClipBank.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace bench {

std::filesystem::path GameScenePath();

struct Factory {
    // allLines: Factory/Assembly2..4 are activated before the first frame. warmFrames of 1/60 s
    // follow, so belts are full and pools warm.
    explicit Factory(bool allLines, int warmFrames = 3600);
    ~Factory();
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;
    void frames(int n);

    std::filesystem::path dir;
    std::unique_ptr<eng::PreferenceStore> prefs;
    eng::AudioClipBank clips;
    eng::World world;
};

// The game scene with Factory/Assembly2..4 active, for runs of the real binary (--scene).
void WriteFullFactoryScene(const std::filesystem::path& file);

}  // namespace bench
