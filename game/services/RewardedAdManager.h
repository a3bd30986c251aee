#pragma once
// Keeps one rewarded video loaded and shows it on request.
// Show contract (ShowRewardedAd):
// - no video ready: the no-video callback runs inside the call, a load is asked for at once;
// - else the video is shown; later the success callback runs when it was watched to its reward,
//   the no-video callback when it was closed early or failed to display (nothing is earned for
//   a video not seen); then a load is asked for at once;
// - exactly one of the two callbacks runs per request, once. A request while a video plays finds
//   none ready and has its no-video answer at once; the playing one keeps its own. Either
//   callback may be empty.
// Failed loads retry after 2^min(6, n) s of game time, forever; a successful load resets n.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "game/services/MornvaleSDKManager.h"
#include "sdk/AdInfo.h"

namespace eng {
class World;
}

class RewardedAdManager : public eng::Component {
  public:
    using CallBack = MornvaleSDKManager::CallBack;
    static inline eng::Ref<RewardedAdManager> _instance;
    int retryAttempt = 0;
    CallBack rewardedSuccessCallBack;
    CallBack noAdCallBack;
    std::string adFailedMessage = "null";

    // The live instance; found among the scene's objects or created on one of its own.
    static RewardedAdManager& Agent(eng::World& world);
    void InitializeRewardedAds();
    void LoadRewardedAd();
    bool IsRewardedAvailable();
    void ShowRewardedAd(MornvaleSDK::Data::RewardedPlacementName name, CallBack rewardSuccess,
                        CallBack noVideoAvailable);
    // Seconds until the retry that the last failed load scheduled.
    static double RetryDelay(int attempt);

    void Awake() override;

    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const sdk::ErrorInfo& error);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const sdk::ErrorInfo& error,
                                          const sdk::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const sdk::RewardInfo& reward,
                                         const sdk::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);

    // Videos watched to their reward since this manager was made (it lives for the run).
    std::int64_t rewardsReceived() const { return rewardsReceived_; }

  private:
    // Ends the shown video's request: its success when the reward came, else its no-video.
    void AnswerShownRequest();
    bool rewardReceived_ = false;
    std::int64_t rewardsReceived_ = 0;
};
