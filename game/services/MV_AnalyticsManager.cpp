/*
 * Starts the analytics SDKs and turns level and tutorial milestones into progression events. The
 * manager is a single instance that outlives scene loads, reached through Agent. InIt expects the
 * game ids to be loaded already, because the attribution token decides whether attribution starts.
 * The event SDK becomes usable later, when its dependency check answers through OnDependencies.
 */
#include "game/services/MV_AnalyticsManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/services/AttributionManager.h"
#include "game/services/MornvaleSDKManager.h"
#include "game/services/ServiceLog.h"
#include "sdk/Sdks.h"

// Looks for a live component in the world before making one, so an instance placed in a scene is
// used instead of a second one. Objects marked destroyed are skipped, as they are about to go.
MV_AnalyticsManager& MV_AnalyticsManager::Agent(eng::World& world) {
    if (!_instance) {
        for (const auto& o : world.objects()) {
            if (o->destroyed()) continue;
            if (auto* m = o->GetComponent<MV_AnalyticsManager>()) {
                _instance = m;
                break;
            }
        }
    }
    if (!_instance) {
        eng::GameObject& go = world.CreateObject("MV_AnalyticsManager");
        world.DontDestroyOnLoad(go);
        _instance = &go.AddComponent<MV_AnalyticsManager>();
    }
    return *_instance;
}

void MV_AnalyticsManager::Awake() {
    // The first instance to wake wins; a later one takes its whole game object with it.
    if (_instance && _instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void MV_AnalyticsManager::InIt() {
    sdk::Sdks& sdks = sdk::Sdks::current();
    sdks.progression.Initialize();
    // From here on the ad SDK reports each paid impression to the progression SDK.
    sdks.progression.SubscribeImpressions(sdks.ads);
    ServiceLog("Progression analytics SDK initialised");
    ServiceLog("Event analytics SDK start called");
    // The check is asynchronous: the answer comes to OnDependencies, so nothing after this call
    // may assume the event SDK is ready.
    sdks.events.CheckAndFixDependenciesAsync(
        world().time().unscaledTime,
        eng::CallbackT<sdk::DependencyStatus>::member<&MV_AnalyticsManager::OnDependencies>(this));
    if (!MornvaleSDKManager::myGameIds.adjust_app_token.empty()) {
        AttributionManager::Agent(world()).Init();
    } else {
        eng::Log::info("Attribution token is missing: attribution is not started");
    }
}

void MV_AnalyticsManager::OnDependencies(sdk::DependencyStatus status) {
    sdk::Sdks& sdks = sdk::Sdks::current();
    if (status == sdk::DependencyStatus::Available) {
        sdks.events.GetDefaultApp();
        ServiceLog("Event analytics SDK ready");
    } else {
        ServiceLog("Could not resolve all event analytics dependencies: {}", sdk::Name(status));
    }
}

namespace {
void progression(sdk::GAProgressionStatus status, const char* name, const std::string& second,
                 int score) {
    sdk::Sdks::current().progression.NewProgressionEvent(status, name, second, "", score);
}
}  // namespace

// The level goes out twice, as text and as score: level 7 sends "Level_Start", "7" and 7.
void MV_AnalyticsManager::GameStartAnalytics(int levelNo) {
    progression(sdk::GAProgressionStatus::Start, "Level_Start", std::to_string(levelNo), levelNo);
}
void MV_AnalyticsManager::GameCompleteAnalytics(int levelNo) {
    progression(sdk::GAProgressionStatus::Complete, "Level_Complete", std::to_string(levelNo),
                levelNo);
}
void MV_AnalyticsManager::GameFailAnalytics(int levelNo) {
    progression(sdk::GAProgressionStatus::Fail, "Level_Fail", std::to_string(levelNo), levelNo);
}
// A tutorial has no number, so the second part stays empty and the score is a fixed 1.
void MV_AnalyticsManager::TutorialStartAnalytics() {
    progression(sdk::GAProgressionStatus::Start, "Tutorial_Start", "", 1);
}
void MV_AnalyticsManager::TutorialCompleteAnalytics() {
    progression(sdk::GAProgressionStatus::Complete, "Tutorial_Complete", "", 1);
}
