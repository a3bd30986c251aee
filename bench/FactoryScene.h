#pragma once
// The default game scene, headless, as the benchmarks run it: a fresh preference store holding
// the progress of a player who has unlocked line 1 (or all four lines), the game's sounds
// (stations wait for their lengths).
#include <filesystem>
#include <memory>

#include "engine/audio/AudioClipBank.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/Resources.h"
#include "sdk/Sdks.h"

namespace bench {

std::filesystem::path GameScenePath();

struct Factory {
    // allLines: lines 2 to 4 are unlocked too, through the stored keys. warmFrames of 1/60 s
    // follow, so belts are full and pools warm.
    explicit Factory(bool allLines, int warmFrames = 3600);
    // The scene from a copy of a stored progress (a prefs.sqlite3 file).
    Factory(const std::filesystem::path& storedPrefs, int warmFrames);
    ~Factory();
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;
    void frames(int n);

    std::filesystem::path dir;
    void makeDir();
    void load(int warmFrames);
    std::unique_ptr<eng::PreferenceStore> prefs;
    eng::AudioClipBank clips;
    eng::World world;
};

// A fresh install entered through the start scene, with the stand-in SDKs in scope and no video
// to show: every unlock and upgrade button that is too dear asks for one each frame, and each
// no is reported to analytics. warmFrames of 1/60 s follow the game scene's load.
struct FreshGame {
    explicit FreshGame(int warmFrames = 3600);
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;
    void frames(int n);

    // Members go in reverse order: the world first, the folder last.
    struct TempDir {
        TempDir();
        ~TempDir();
        std::filesystem::path path;
    } dir;
    std::unique_ptr<eng::PreferenceStore> prefs;
    eng::Resources resources;
    std::unique_ptr<sdk::Sdks> sdks;
    std::unique_ptr<sdk::Sdks::Scope> scope;
    eng::AudioClipBank clips;
    eng::World world;
};

// Stores every machine of the first `lines` lines as unlocked once, at the scene's speed, and
// the lines themselves as unlocked: the progress the restore pass reads.
void PresetProgress(eng::PreferenceStore& prefs, int lines);

// The late-game factory: the store the greedy bot leaves just before it opens its first
// franchise (which starts the factory over), or after `gameSeconds` of headless play from a
// fresh start when it opens none by then. The real binary is run for `gameSeconds` with an
// economy report, then once more to a minute before that franchise; the store is kept in the
// temporary folder for the rest of the process. Empty when a run failed.
std::filesystem::path BotProgress(double gameSeconds);

// A data folder whose store holds all four lines unlocked, for runs of the real binary.
void WriteFullFactoryData(const std::filesystem::path& dataDir);

}  // namespace bench
