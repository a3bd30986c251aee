#include "FactoryScene.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/core/SceneFile.h"
#include "game/GameComponents.h"
#include "game/presentation/GameSounds.h"

namespace bench {
namespace {

constexpr const char* kExtraLines[] = {"Assembly2", "Assembly3", "Assembly4"};

}  // namespace

std::filesystem::path GameScenePath() {
    return std::filesystem::path(SLICEWORK_ASSETS_DIR) / "scenes/game.json";
}

Factory::Factory(bool allLines, int warmFrames) {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("slicework-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    prefs = std::make_unique<eng::PreferenceStore>(dir / "prefs.sqlite3");
    RegisterGameComponents();
    world.setPrefs(prefs.get());
    AddGameSounds(clips);
    world.setAudioClips(&clips);
    eng::LoadSceneFile(world, GameScenePath());
    if (allLines) {
        for (const char* line : kExtraLines) {
            eng::GameObject* go = world.Find(std::string("Factory/") + line);
            if (!go) throw std::runtime_error(std::string("no line Factory/") + line);
            go->SetActive(true);
        }
    }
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

void WriteFullFactoryScene(const std::filesystem::path& file) {
    std::ifstream in(GameScenePath());
    nlohmann::json scene = nlohmann::json::parse(in);
    int found = 0;
    for (auto& root : scene["objects"]) {
        if (root.value("name", "") != "Factory") continue;
        for (auto& child : root["children"]) {
            for (const char* line : kExtraLines) {
                if (child.value("name", "") == line) {
                    child["active"] = true;
                    ++found;
                }
            }
        }
    }
    if (found != 3) throw std::runtime_error("the game scene has not the three extra lines");
    std::ofstream out(file);
    out << scene.dump(1);
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace bench
