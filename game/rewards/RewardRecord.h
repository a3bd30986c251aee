#pragma once
// What the reward features tell the progression analytics about their rewarded videos, so a
// run's records show each request, its outcome and its placement: an ad event with the feature
// as SDK name ("TimeGenerator", "ActionButton", "Booster") and the placement's name.
// - Request when the video is asked for, RewardReceived when the success callback pays,
//   FailedShow when no video was ready. Nothing is sent when no SDKs are in scope.
#include <string_view>

#include "game/services/RewardedPlacementName.h"
#include "sdk/ProgressionAnalyticsSdk.h"

void RecordReward(sdk::GAAdAction action, std::string_view feature,
                  MornvaleSDK::Data::RewardedPlacementName placement);
