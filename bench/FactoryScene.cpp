/*
 * Builds complete game worlds for the benchmarks, each on a preference store in a temporary folder
 * of its own. Factory starts straight in the game scene from preset or copied progress, while
 * FreshGame goes through the start scene with the SDKs in scope. Both connect store, sounds and
 * component types before a scene loads, then play warm-up frames so that measuring begins in
 * steady play. The free functions write the progress that such worlds, or a separate run of the
 * game binary, start from.
 */
#include "FactoryScene.h"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/core/SceneFile.h"
#include "game/GameComponents.h"
#include "game/presentation/GameSounds.h"

namespace bench {
namespace {

// Joined into stored keys by PresetProgress, for example "Assembly2Bake" and
// "Assembly2BakeUnlocked", so the spelling is part of the stored format.
constexpr const char* kKinds[] = {"Dough",   "Rolling", "Press",     "Sauce",
                                  "Topping", "Bake",    "PizzaTable"};

}  // namespace

std::filesystem::path GameScenePath() {
    return std::filesystem::path(SLICEWORK_ASSETS_DIR) / "scenes/game.json";
}

// The random suffix keeps worlds and processes that run side by side out of each other's store.
void Factory::makeDir() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("slicework-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
}

Factory::Factory(bool allLines, int warmFrames) {
    makeDir();
    prefs = std::make_unique<eng::PreferenceStore>(dir / "prefs.sqlite3");
    PresetProgress(*prefs, allLines ? 4 : 1);
    load(warmFrames);
}

Factory::Factory(const std::filesystem::path& storedPrefs, int warmFrames) {
    makeDir();
    // Play writes to the copy, so the source can serve the next repetition unchanged. copy_file
    // throws when the source is missing, so callers check BotProgress for an empty path first.
    std::filesystem::copy_file(storedPrefs, dir / "prefs.sqlite3");
    prefs = std::make_unique<eng::PreferenceStore>(dir / "prefs.sqlite3");
    load(warmFrames);
}

void Factory::load(int warmFrames) {
    RegisterGameComponents();
    world.setPrefs(prefs.get());
    AddGameSounds(clips);
    world.setAudioClips(&clips);
    eng::LoadSceneFile(world, GameScenePath());
    frames(warmFrames);
}

Factory::~Factory() {
    prefs.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void Factory::frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
}

FreshGame::TempDir::TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("slicework-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
}

FreshGame::TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form does not throw on a failed delete, which in a destructor would end the
    // program.
    std::filesystem::remove_all(path, ec);
}

FreshGame::FreshGame(int warmFrames) : resources(std::filesystem::path(SLICEWORK_ASSETS_DIR)) {
    prefs = std::make_unique<eng::PreferenceStore>(dir.path / "prefs.sqlite3");
    RegisterGameComponents();
    world.setPrefs(prefs.get());
    world.setResources(&resources);
    AddGameSounds(clips);
    world.setAudioClips(&clips);
    sdk::SdkSettings settings;
    settings.dataDir = dir.path;
    settings.adSdkKey = "bench-key";
    settings.ads.mode = sdk::AdsMode::Off;
    sdks = std::make_unique<sdk::Sdks>(std::move(settings));
    scope = std::make_unique<sdk::Sdks::Scope>(*sdks);
    world.setSceneLoader([](eng::World& w, int index) {
        eng::LoadSceneFile(
            w, index == 1 ? GameScenePath()
                          : std::filesystem::path(SLICEWORK_ASSETS_DIR) / "scenes/start.json");
    });
    world.LoadSceneNow(0);
    // Allows up to 600 frames, 10 game seconds, for the start scene to hand over. The throw below
    // keeps a benchmark from measuring the wrong scene.
    for (int i = 0; i < 600 && world.activeScene() != 1; ++i) frames(1);
    if (world.activeScene() != 1) throw std::runtime_error("the game scene never loaded");
    frames(warmFrames);
}

void FreshGame::frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
}

// One line makes 7 * 2 + 1 = 15 keys, four lines make 60.
void PresetProgress(eng::PreferenceStore& prefs, int lines) {
    for (int n = 1; n <= lines; ++n) {
        const std::string line = "Assembly" + std::to_string(n);
        for (const char* kind : kKinds) {
            prefs.SetInt(line + kind, 3);
            prefs.SetInt(line + kind + "Unlocked", 1);
        }
        prefs.SetInt(line + "Unlocked", 1);
    }
}

std::filesystem::path BotProgress(double gameSeconds) {
    static std::filesystem::path made;
    static double madeFor = -1.0;
    // Only the latest length is remembered. A failed run is remembered too, as an empty path, so
    // repetitions do not start it again.
    if (madeFor == gameSeconds) return made;
    std::random_device rd;
    const auto data =
        std::filesystem::temp_directory_path() / ("slicework-bench-bot-" + std::to_string(rd()));
    const std::string command =
        std::string("'") + SLICEWORK_APP + "' --headless --autoplay greedy --seed 1 --seconds " +
        std::to_string(gameSeconds) + " --data-dir '" + data.string() + "' >/dev/null 2>&1";
    madeFor = gameSeconds;
    made = std::system(command.c_str()) == 0 ? data / "prefs.sqlite3" : std::filesystem::path();
    return made;
}

// Deletes whatever `dataDir` held, so progress from an earlier run cannot leak into this one.
void WriteFullFactoryData(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::filesystem::create_directories(dataDir);
    eng::PreferenceStore prefs(dataDir / "prefs.sqlite3");
    PresetProgress(prefs, 4);
    // Another process reads this file, so the values have to be written out before the function
    // returns.
    prefs.Flush();
}

}  // namespace bench
