/*
 * Turns one reward step into a rewarded-video ad event for the progression analytics, copying the
 * feature and placement names into strings; without SDKs it returns quietly.
 */
#include "game/rewards/RewardRecord.h"

#include <string>

#include "sdk/Sdks.h"

void RecordReward(sdk::GAAdAction action, std::string_view feature,
                  MornvaleSDK::Data::RewardedPlacementName placement) {
    sdk::Sdks* sdks = sdk::Sdks::tryCurrent();
    if (!sdks) return;
    sdks->progression.NewAdEvent(action, sdk::GAAdType::RewardedVideo, std::string(feature),
                                 std::string(MornvaleSDK::Data::PlacementName(placement)));
}
