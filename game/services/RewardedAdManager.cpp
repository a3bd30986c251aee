/*
 * Runs the rewarded video cycle: load, show, answer the caller, load again. InitializeRewardedAds
 * installs the handlers and asks for the first load, and from then on the SDK's events drive the
 * cycle. A shown request keeps its two callbacks and a reward flag until the video is hidden or
 * fails to display; AnswerShownRequest then picks one of them. Along the way the handlers pass ad
 * events to the analytics SDKs and, when a token is set, revenue to attribution.
 */
#include "game/services/RewardedAdManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/services/MornvaleSDKManager.h"
#include "game/services/ServiceLog.h"
#include "sdk/Sdks.h"

namespace {
// Refers to the shared ids directly, so each call sees the record selected last.
const std::string& adUnit() {
    return MornvaleSDKManager::myGameIds.rewardedVideoAdId;
}
}  // namespace

// Prefers a live component already in the world; otherwise it creates one on an object that
// survives scene loads, because the SDK's handlers are bound to this instance.
RewardedAdManager& RewardedAdManager::Agent(eng::World& world) {
    if (!_instance) {
        for (const auto& o : world.objects()) {
            if (o->destroyed()) continue;
            if (auto* m = o->GetComponent<RewardedAdManager>()) {
                _instance = m;
                break;
            }
        }
    }
    if (!_instance) {
        eng::GameObject& go = world.CreateObject("RewardedAdManager");
        world.DontDestroyOnLoad(go);
        _instance = &go.AddComponent<RewardedAdManager>();
    }
    return *_instance;
}

void RewardedAdManager::Awake() {
    // A later copy removes itself before it can replace the instance whose handlers and pending
    // request are in use.
    if (_instance && _instance.get() != this) {
        world().Destroy(gameObject());
        return;
    }
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void RewardedAdManager::InitializeRewardedAds() {
    sdk::AdMediationSdk& ads = sdk::Sdks::current().ads;
    using Ad = eng::CallbackT<const std::string&, const sdk::AdInfo&>;
    // All handlers are set before the first load at the end, so its outcome cannot be missed. They
    // are assigned, not added: calling this again replaces them and does not deliver events twice.
    ads.OnRewardedAdLoadedEvent = Ad::member<&RewardedAdManager::OnRewardedAdLoadedEvent>(this);
    ads.OnRewardedAdLoadFailedEvent =
        eng::CallbackT<const std::string&, const sdk::ErrorInfo&>::member<
            &RewardedAdManager::OnRewardedAdLoadFailedEvent>(this);
    ads.OnRewardedAdDisplayedEvent =
        Ad::member<&RewardedAdManager::OnRewardedAdDisplayedEvent>(this);
    ads.OnRewardedAdFailedToDisplayEvent =
        eng::CallbackT<const std::string&, const sdk::ErrorInfo&, const sdk::AdInfo&>::member<
            &RewardedAdManager::OnRewardedAdFailedToDisplayEvent>(this);
    ads.OnRewardedAdClickedEvent = Ad::member<&RewardedAdManager::OnRewardedAdClickedEvent>(this);
    ads.OnRewardedAdHiddenEvent = Ad::member<&RewardedAdManager::OnRewardedAdHiddenEvent>(this);
    ads.OnRewardedAdReceivedRewardEvent =
        eng::CallbackT<const std::string&, const sdk::RewardInfo&, const sdk::AdInfo&>::member<
            &RewardedAdManager::OnRewardedAdReceivedRewardEvent>(this);
    ads.OnRewardedAdRevenuePaidEvent =
        Ad::member<&RewardedAdManager::OnRewardedAdRevenuePaidEvent>(this);
    LoadRewardedAd();
}

void RewardedAdManager::LoadRewardedAd() {
    sdk::Sdks::current().ads.LoadRewardedAd(adUnit());
}

// Not a plain query: each negative answer also sends a failed-show event carrying the last load
// error, or "null" if no load has failed yet. Code that asks every frame should use the manager's
// flags instead.
bool RewardedAdManager::IsRewardedAvailable() {
    sdk::Sdks& sdks = sdk::Sdks::current();
    if (sdks.ads.IsRewardedAdReady(adUnit())) return true;
    sdks.progression.NewAdEvent(sdk::GAAdAction::FailedShow, sdk::GAAdType::RewardedVideo,
                                "noNetwork", adFailedMessage);
    return false;
}

void RewardedAdManager::ShowRewardedAd(MornvaleSDK::Data::RewardedPlacementName name,
                                       CallBack rewardSuccess, CallBack noVideoAvailable) {
    // Guards first: a request that finds no video must not touch the one a playing video holds.
    if (!IsRewardedAvailable()) {
        noVideoAvailable();
        // If a load is already running, the SDK ignores this request.
        LoadRewardedAd();
        return;
    }
    rewardedSuccessCallBack = rewardSuccess;
    noAdCallBack = noVideoAvailable;
    // A reward belongs to one showing; a flag left over from before would pay out a video closed
    // early.
    rewardReceived_ = false;
    sdk::Sdks::current().ads.ShowRewardedAd(adUnit(),
                                            std::string(MornvaleSDK::Data::PlacementName(name)));
}

double RewardedAdManager::RetryDelay(int attempt) {
    // Doubles up to a ceiling: attempt 1 waits 2 s, attempt 3 waits 8 s, attempt 6 and later wait
    // 64 s.
    return std::pow(2.0, std::min(6, attempt));
}

void RewardedAdManager::AnswerShownRequest() {
    // Both cleared before either runs: a callback that asks for the next video keeps its request.
    const CallBack answer = rewardReceived_ ? rewardedSuccessCallBack : noAdCallBack;
    if (rewardReceived_) {
        // The rest starts before the callback runs, so a callback that checks BoostsResting
        // already sees it.
        if (MornvaleSDKManager* m = MornvaleSDKManager::_instance.tryGet()) m->BoostVideoRest();
    }
    rewardedSuccessCallBack = {};
    noAdCallBack = {};
    rewardReceived_ = false;
    answer();
    // If the callback has already caused a load, the unit is no longer idle and this request is
    // ignored.
    LoadRewardedAd();
}

void RewardedAdManager::OnRewardedAdLoadedEvent(const std::string&, const sdk::AdInfo& adInfo) {
    sdk::Sdks::current().progression.NewAdEvent(sdk::GAAdAction::Loaded,
                                                sdk::GAAdType::RewardedVideo, adInfo.NetworkName,
                                                adInfo.NetworkPlacement);
    ServiceLog("Rewarded Ad Loaded: NetworkName->{}Placement->{}NetworkPlacement->{}adInfo->{}",
               adInfo.NetworkName, adInfo.Placement, adInfo.NetworkPlacement, adInfo.ToString());
    // The next failure starts the delays over at 2 s.
    retryAttempt = 0;
}

void RewardedAdManager::OnRewardedAdLoadFailedEvent(const std::string&,
                                                    const sdk::ErrorInfo& error) {
    ServiceLog("Rewarded Ad Load Failed: {}", error.Message);
    // Kept for IsRewardedAvailable, which reports it as the reason when no video is ready.
    adFailedMessage = error.Message;
    // Counted before the delay is computed, so the first failure gives 2^1 = 2 s and not 1 s.
    ++retryAttempt;
    // The retry is timed on game time, not on the unscaled clock the ad SDK uses.
    world().invokes().Add(eng::Callback::member<&RewardedAdManager::LoadRewardedAd>(this),
                          world().time().time + RetryDelay(retryAttempt));
}

void RewardedAdManager::OnRewardedAdDisplayedEvent(const std::string&, const sdk::AdInfo& adInfo) {
    sdk::Sdks::current().progression.NewAdEvent(sdk::GAAdAction::Show, sdk::GAAdType::RewardedVideo,
                                                adInfo.NetworkName, adInfo.Placement);
    const std::string text = adInfo.ToString();
    ServiceLog("Rewarded Ad Displayed : {}{}{}{} :: {}", adInfo.NetworkName, adInfo.Placement,
               adInfo.NetworkPlacement, text, text);
}

void RewardedAdManager::OnRewardedAdFailedToDisplayEvent(const std::string&, const sdk::ErrorInfo&,
                                                         const sdk::AdInfo& adInfo) {
    sdk::Sdks::current().progression.NewAdEvent(sdk::GAAdAction::FailedShow,
                                                sdk::GAAdType::RewardedVideo, adInfo.NetworkName,
                                                adInfo.Placement);
    ServiceLog("Rewarded Ad Failed To Display : {}", adInfo.ToString());
    // Forces the no-video answer: a video that could not be displayed earns nothing.
    rewardReceived_ = false;
    AnswerShownRequest();
}

void RewardedAdManager::OnRewardedAdClickedEvent(const std::string&, const sdk::AdInfo& adInfo) {
    sdk::Sdks::current().progression.NewAdEvent(sdk::GAAdAction::Clicked,
                                                sdk::GAAdType::RewardedVideo, adInfo.NetworkName,
                                                adInfo.Placement);
    ServiceLog("Rewarded Ad Clicked : {}", adInfo.ToString());
}

void RewardedAdManager::OnRewardedAdHiddenEvent(const std::string&, const sdk::AdInfo& adInfo) {
    ServiceLog("Rewarded Ad Hidden : {}", adInfo.ToString());
    // The request is settled only here, when the video has gone. The SDK sends the reward event
    // before this one, so the flag is final by now.
    AnswerShownRequest();
}

void RewardedAdManager::OnRewardedAdReceivedRewardEvent(const std::string&, const sdk::RewardInfo&,
                                                        const sdk::AdInfo& adInfo) {
    ++rewardsReceived_;
    // Only noted for now: the success callback waits until the video is hidden, so the game does
    // not react behind it.
    rewardReceived_ = true;
    ServiceLog("Rewarded Ad Received Reward : {}", adInfo.ToString());
}

// Runs for videos closed early as well, since revenue does not depend on the reward. The event SDK
// gets the figures each time, attribution only when its token is set.
void RewardedAdManager::OnRewardedAdRevenuePaidEvent(const std::string& adUnitId,
                                                     const sdk::AdInfo& adInfo) {
    sdk::Sdks& sdks = sdk::Sdks::current();
    sdks.events.LogEvent("ad_impression", {{"ad_platform", sdk::AdMediationSdk::kPlatformName},
                                           {"ad_source", adInfo.NetworkName},
                                           {"ad_unit_name", adInfo.AdUnitIdentifier},
                                           {"ad_format", adInfo.AdFormat},
                                           {"value", adInfo.Revenue},
                                           {"currency", "USD"}});
    const MornvaleSDKManager* manager = MornvaleSDKManager::_instance.tryGet();
    if (manager && manager->IsAdjustInit()) {
        sdks.attribution.TrackAdRevenue({sdk::AttributionSdk::kSourceMediation, adInfo.Revenue,
                                         "USD", adInfo.NetworkName, adInfo.AdUnitIdentifier,
                                         adInfo.Placement});
    }
    // The id itself never reaches the log.
    ServiceLog("Rewarded Ad Revenue Paid : {}", sdks.secrets.redact(adUnitId));
}
