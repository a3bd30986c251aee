/*
 * Sets up and tears down the world that game tests run in. The constructor makes a uniquely named
 * folder, opens the store in it, registers the components and then hands the world plain pointers
 * to the store and the shared clips. Scenes are loaded after that, and steps() moves time on.
 */
#include "support/GameWorld.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/core/SceneFile.h"
#include "game/GameComponents.h"
#include "game/presentation/GameSounds.h"

namespace testsupport {

namespace {

// The game's own clips, so sources play for their lengths; made once for all test worlds.
const eng::AudioClipBank& gameClips() {
    static const eng::AudioClipBank bank = [] {
        eng::AudioClipBank b;
        AddGameSounds(b);
        return b;
    }();
    return bank;
}

}  // namespace

GameWorld::GameWorld() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("slicework-test-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    prefs_ = std::make_unique<eng::PreferenceStore>(dir_ / "prefs.sqlite3");
    RegisterGameComponents();
    world_ = std::make_unique<eng::World>();
    world_->setPrefs(prefs_.get());
    world_->setAudioClips(&gameClips());
}

GameWorld::~GameWorld() {
    // The world goes first because it points at the store, and the store goes before its folder is
    // deleted. The error code keeps a failed removal from throwing out of the destructor.
    world_.reset();
    prefs_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void GameWorld::load(std::string_view json) {
    eng::LoadSceneJson(*world_, nlohmann::json::parse(json), "fixture");
}

eng::GameObject& GameWorld::object(std::string_view path) {
    eng::GameObject* go = world_->Find(path);
    // Throws instead of returning null, so component() can use the result unchecked.
    if (!go) throw std::runtime_error("no object at " + std::string(path));
    return *go;
}

void GameWorld::steps(int n) {
    for (int i = 0; i < n; ++i) world_->Frame(eng::Time::kFixedDeltaTime);
}

std::string GameSceneText() {
    std::ifstream in(std::string(SLICEWORK_ASSETS_DIR) + "/scenes/game.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace testsupport
