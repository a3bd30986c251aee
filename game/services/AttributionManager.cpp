/*
 * Keeps one attribution component alive across scenes and starts the attribution SDK from it.
 * Agent returns the cached instance, else one found in the world, else a new one, while Awake
 * removes a second copy. Init is a separate step that neither of them calls.
 */
#include "game/services/AttributionManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/services/MornvaleSDKManager.h"
#include "game/services/ServiceLog.h"
#include "sdk/Sdks.h"

AttributionManager& AttributionManager::Agent(eng::World& world) {
    if (!_instance) {
        for (const auto& o : world.objects()) {
            if (o->destroyed()) continue;
            if (auto* m = o->GetComponent<AttributionManager>()) {
                _instance = m;
                break;
            }
        }
    }
    if (!_instance) {
        eng::GameObject& go = world.CreateObject("AttributionManager");
        world.DontDestroyOnLoad(go);
        _instance = &go.AddComponent<AttributionManager>();
    }
    return *_instance;
}

void AttributionManager::Awake() {
    // An instance that Agent found before its Awake ran is already cached, so the comparison lets
    // it through; another copy destroys its whole object.
    if (_instance && _instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void AttributionManager::Init() {
    const bool diagnostics = ServiceLogsOn();
    sdk::AttributionConfig config;
    // Copied into the config here, so myGameIds must be filled in before Init.
    config.appToken = MornvaleSDKManager::myGameIds.adjust_app_token;
    config.environment = diagnostics ? sdk::AttributionEnvironment::Sandbox
                                     : sdk::AttributionEnvironment::Production;
    config.logLevel =
        diagnostics ? sdk::AttributionLogLevel::Verbose : sdk::AttributionLogLevel::Suppress;
    config.sendInBackground = true;
    sdk::Sdks::current().attribution.Start(config);
    ServiceLog("Attribution SDK initialised");
}
