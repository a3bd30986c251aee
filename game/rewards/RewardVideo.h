#pragma once
// How the reward features ask for their rewarded videos, and what they tell the progression
// analytics about them, so a run's records show each request, its outcome and its placement: an
// ad event with the feature as SDK name ("TimeGenerator", "ActionButton", "Booster") and the
// placement's name. Request when the video is asked for, RewardReceived when the success
// callback pays, FailedShow when no video was ready. Nothing is sent when no SDKs are in scope.
// - A game scene run without the service manager (the start scene also loads it without
//   services) has no video: the no-video callback runs at once.
#include <string_view>

#include "engine/core/Callback.h"
#include "game/services/RewardedPlacementName.h"
#include "sdk/ProgressionAnalyticsSdk.h"

void RecordReward(sdk::GAAdAction action, std::string_view feature,
                  MornvaleSDK::Data::RewardedPlacementName placement);
bool RewardedVideoReady();
// False while the boosts rest after a watched video (the service manager's boostVideoCooldown)
// or no video is loaded, as of this frame; true without a service manager, whose requests answer
// "no video" at once. Read every frame by the action buttons: asks the SDK nothing.
bool BoostVideoOffered();
// The boosts' rest after a watched video is running (never without a service manager).
bool BoostsResting();
// Records the request, then asks the service manager for the video.
void AskForRewardedVideo(std::string_view feature,
                         MornvaleSDK::Data::RewardedPlacementName placement, eng::Callback success,
                         eng::Callback noVideo);
