/*
 * Sets up game worlds for the benchmarks, each on its own temporary data folder, and prepares the
 * stored progress they start from. A Factory loads the game scene directly, from a store filled by
 * PresetProgress or copied from a file such as BotProgress returns; a FreshGame starts on a new
 * store and passes through the start scene. Both give the world its store and sounds before a
 * scene loads, then step it at a fixed 1/60 s. BotProgress runs the real binary as a child process
 * and keeps its latest result.
 */
#include "FactoryScene.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/SceneFile.h"
#include "game/GameComponents.h"
#include "game/presentation/GameSounds.h"

namespace bench {
namespace {

constexpr const char* kKinds[] = {"Dough",   "Rolling", "Press",     "Sauce",
                                  "Topping", "Bake",    "PizzaTable"};

}  // namespace

std::filesystem::path GameScenePath() {
    return std::filesystem::path(SLICEWORK_ASSETS_DIR) / "scenes/game.json";
}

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
    // Copied before the store opens, so the run starts from this progress and writes to the copy.
    // An empty path, BotProgress's sign of failure, makes copy_file throw.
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
    // The error code keeps a failed removal from throwing out of the destructor.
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

// As a member, the folder is removed even when FreshGame's constructor throws after creating it.
FreshGame::TempDir::~TempDir() {
    std::error_code ec;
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
    // Gives the start scene up to 600 frames, 10 s of game time, to reach scene 1; warmFrames
    // count only from there.
    for (int i = 0; i < 600 && world.activeScene() != 1; ++i) frames(1);
    if (world.activeScene() != 1) throw std::runtime_error("the game scene never loaded");
    frames(warmFrames);
}

void FreshGame::frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.0 / 60.0);
}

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

namespace {

// Runs the greedy bot for `gameSeconds` into the data folder `data`, with its economy report
// in `report` when that is not empty.
bool RunBot(double gameSeconds, const std::filesystem::path& data,
            const std::filesystem::path& report) {
    std::string command = std::string("'") + SLICEWORK_APP +
                          "' --headless --autoplay greedy --seed 1 --seconds " +
                          std::to_string(gameSeconds) + " --data-dir '" + data.string() + "'";
    if (!report.empty()) command += " --report '" + report.string() + "'";
    command += " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The time of the first franchise in an economy report's summary; none when it opened none
// or the file does not read.
std::optional<double> FirstFranchise(const std::filesystem::path& summary) {
    std::ifstream in(summary);
    // With exceptions off, a missing or malformed file gives a discarded value, which the
    // is_object test turns away.
    const nlohmann::json f = nlohmann::json::parse(in, nullptr, false);
    if (!f.is_object()) return std::nullopt;
    const auto it = f.find("franchises");
    if (it == f.end() || !it->is_array() || it->empty()) return std::nullopt;
    const auto& time = (*it)[0].find("time_s");
    if (time == (*it)[0].end() || !time->is_number()) return std::nullopt;
    return time->get<double>();
}

}  // namespace

std::filesystem::path BotProgress(double gameSeconds) {
    static std::filesystem::path made;
    static double madeFor = -1.0;
    if (madeFor == gameSeconds) return made;
    // The runs' folders go when the process ends: factories load copies of the store.
    static struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    } folder;
    // Set before the runs, so a failure is remembered too: asking again for the same duration
    // returns the empty path without another run.
    madeFor = gameSeconds;
    made.clear();
    std::random_device rd;
    const auto base =
        std::filesystem::temp_directory_path() / ("slicework-bench-bot-" + std::to_string(rd()));
    {
        std::error_code ec;
        // A new duration deletes the previous run's folder, so a path returned earlier stops being
        // valid.
        if (!folder.path.empty()) std::filesystem::remove_all(folder.path, ec);
    }
    folder.path = base;
    const auto whole = base / "whole", report = base / "report";
    if (!RunBot(gameSeconds, whole, report)) return made;
    const std::optional<double> first = FirstFranchise(report / "summary.json");
    // The bot clicks its way to a franchise over a few seconds; a minute before, its factory
    // stands at its fullest.
    if (!first || *first <= 120.0) {
        // Too early to step back a minute: a franchise at 100 s keeps the whole run's store.
        made = whole / "prefs.sqlite3";
        return made;
    }
    const auto before = base / "before-franchise";
    // Both runs use seed 1, so the shorter one should retrace the first: a franchise at 1234.5 s
    // gives a run of 1174 s. If it fails, the result stays empty rather than falling back to the
    // whole run.
    if (RunBot(std::floor(*first - 60.0), before, {})) made = before / "prefs.sqlite3";
    return made;
}

void WriteFullFactoryData(const std::filesystem::path& dataDir) {
    std::error_code ec;
    // Everything already in dataDir is deleted, so pass a folder kept for this purpose.
    std::filesystem::remove_all(dataDir, ec);
    std::filesystem::create_directories(dataDir);
    eng::PreferenceStore prefs(dataDir / "prefs.sqlite3");
    PresetProgress(prefs, 4);
    prefs.Flush();
}

}  // namespace bench
