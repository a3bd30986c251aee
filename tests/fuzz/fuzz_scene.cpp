// Scene files: parsed, built with every game component, and played for a few frames.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static eng::PreferenceStore* prefs = [] {
        eng::Log::setStderr(false);
        RegisterGameComponents();
        const auto dir = std::filesystem::temp_directory_path() / "slicework-fuzz-scene";
        std::filesystem::create_directories(dir);
        return new eng::PreferenceStore(dir / "prefs.sqlite3");
    }();
    prefs->DeleteAll();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto world = std::make_unique<eng::World>();
    world->setPrefs(prefs);
    world->setSceneLoader([](eng::World&, int) {});  // a scene may ask for another: none comes
    try {
        eng::LoadSceneJson(*world, eng::ParseSceneText(text, "fuzz.json"), "fuzz.json");
    } catch (const eng::SceneError&) {
        return 0;  // refused with a message: what bad input should get
    }
    for (int i = 0; i < 10; ++i) world->Frame(0.02);
    return 0;
}
