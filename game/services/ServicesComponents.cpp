/*
 * Registers the four service components under their class names. Only the service manager exposes
 * fields, among them its switches and the cooldowns in seconds.
 */
#include "game/services/ServicesComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/services/AttributionManager.h"
#include "game/services/MV_AnalyticsManager.h"
#include "game/services/MornvaleSDKManager.h"
#include "game/services/RewardedAdManager.h"

void RegisterServicesComponents(eng::ComponentRegistry& r) {
    // The ids themselves are not registered: they come from the "GameIdsFile" resource. A setting
    // added to the class has to be listed here as well before the registry knows it.
    r.add<MornvaleSDKManager>("MornvaleSDKManager")
        .field("GameIdsJsonFile", &MornvaleSDKManager::GameIdsJsonFile)
        .field("InternetRequired", &MornvaleSDKManager::InternetRequired)
        .field("MaxMediationDebugger", &MornvaleSDKManager::MaxMediationDebugger)
        .field("OnScreenLogs", &MornvaleSDKManager::OnScreenLogs)
        .field("unlockVideoCooldown", &MornvaleSDKManager::unlockVideoCooldown)
        .field("unlockVideoCover", &MornvaleSDKManager::unlockVideoCover)
        .field("boostVideoCooldown", &MornvaleSDKManager::boostVideoCooldown);
    r.add<RewardedAdManager>("RewardedAdManager");
    r.add<MV_AnalyticsManager>("MV_AnalyticsManager");
    r.add<AttributionManager>("AttributionManager");
}
