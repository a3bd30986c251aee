/*
 * Stands between the reward features and the service manager, looking the manager up afresh at
 * each call and giving an answer even when it is absent. AskForRewardedVideo sends the Request
 * event first and then hands both callbacks on. The outcome events are left to the callers, which
 * send them from those callbacks.
 */
#include "game/rewards/RewardVideo.h"

#include <string>

#include "game/services/MornvaleSDKManager.h"
#include "sdk/Sdks.h"

void RecordReward(sdk::GAAdAction action, std::string_view feature,
                  MornvaleSDK::Data::RewardedPlacementName placement) {
    sdk::Sdks* sdks = sdk::Sdks::tryCurrent();
    if (!sdks) return;
    sdks->progression.NewAdEvent(action, sdk::GAAdType::RewardedVideo, std::string(feature),
                                 std::string(MornvaleSDK::Data::PlacementName(placement)));
}

bool RewardedVideoReady() {
    MornvaleSDKManager* m = MornvaleSDKManager::_instance.tryGet();
    return m && m->IsRewardedAvailable();
}

bool BoostVideoOffered() {
    const MornvaleSDKManager* m = MornvaleSDKManager::_instance.tryGet();
    return !m || m->IsBoostVideoReady();
}

bool BoostsResting() {
    const MornvaleSDKManager* m = MornvaleSDKManager::_instance.tryGet();
    return m && m->BoostsResting();
}

void AskForRewardedVideo(std::string_view feature,
                         MornvaleSDK::Data::RewardedPlacementName placement, eng::Callback success,
                         eng::Callback noVideo) {
    RecordReward(sdk::GAAdAction::Request, feature, placement);
    MornvaleSDKManager* m = MornvaleSDKManager::_instance.tryGet();
    if (!m) {
        // Runs before this function returns, so a caller must set its own state before asking.
        noVideo();
        return;
    }
    m->ShowRewardedVideo(placement, success, noVideo);
}
