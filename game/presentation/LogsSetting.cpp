/*
 * Makes the frame-rate label and the log console in a loaded world, if the SDK manager exists and
 * has its on-screen logs switched on. Each overlay is made only when the world has no live
 * component of its type, so repeated calls add no second one.
 */
#include "game/presentation/LogsSetting.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/presentation/FPSLabel.h"
#include "game/presentation/LogConsole.h"
#include "game/services/MornvaleSDKManager.h"

namespace {

template <class T>
bool exists(const eng::World& world) {
    // Destroyed objects can still be in the list, so they are passed over.
    for (const auto& o : world.objects()) {
        if (!o->destroyed() && o->GetComponent<T>()) return true;
    }
    return false;
}

}  // namespace

void LogsSetting::OnAfterSceneLoadRuntimeMethod(eng::World& world) {
    const MornvaleSDKManager* m = MornvaleSDKManager::_instance.tryGet();
    if (!m || !m->OnScreenLogs) return;
    if (!exists<FPSLabel>(world)) {
        world.CreateObject("FPS Label").AddComponent<FPSLabel>();
        // The frame rate is requested only together with a new label; a label already there leaves
        // it unchanged.
        Application::targetFrameRate = 60;
    }
    if (!exists<LogConsole>(world)) {
        const auto text = world.resources().LoadText("IngameDebugConsole");
        // With exceptions off, broken text parses to a discarded value, and a missing resource
        // gives a null value. The check below turns both away, as it does valid JSON that is not
        // an object.
        const nlohmann::json scene =
            text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (scene.is_discarded() || !scene.is_object()) {
            eng::Log::warn("The log console template \"IngameDebugConsole\" is missing or broken");
            return;
        }
        eng::LoadSceneJson(world, scene, "IngameDebugConsole");
    }
}
