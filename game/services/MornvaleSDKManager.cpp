/*
 * Brings the outside services up in order and answers whether a rewarded video may be offered.
 * Start loads the ids and then starts the ad SDK; its initialised event starts analytics, requests
 * the first video and moves on to the game scene. From then on Update combines the SDK's ready
 * state with two separate cooldowns into flags that stay fixed for the frame. The ids are static,
 * so the other service managers read them without holding this object.
 */
#include "game/services/MornvaleSDKManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/services/MV_AnalyticsManager.h"
#include "game/services/RewardedAdManager.h"
#include "game/services/ServiceLog.h"
#include "sdk/Sdks.h"

// Without a live manager the answer is false, so service lines logged before it wakes are dropped.
bool ServiceLogsOn() {
    const MornvaleSDKManager* m = MornvaleSDKManager::_instance.tryGet();
    return m && m->OnScreenLogs;
}

namespace {

// Every id, key and token of the file is blanked out of what the SDKs write.
void keepSecret(const GameIDs& ids) {
    // Without a current SDK set there is nowhere to register the values, and the call does
    // nothing.
    sdk::Sdks* s = sdk::Sdks::tryCurrent();
    if (!s) return;
    for (const IDs& r : ids.id) {
        for (const std::string* v :
             {&r.bundleId, &r.admobAppId, &r.appOpenAdId, &r.bannerAdId, &r.mrecAdId,
              &r.interstitialAdId, &r.rewardedVideoAdId, &r.appId_Facebook, &r.gameKey_GameAnaytics,
              &r.secretKey_GameAnaytics, &r.adjust_app_token}) {
            s->secrets.add(*v);
        }
    }
}

}  // namespace

void MornvaleSDKManager::Awake() {
    if (_instance && _instance.get() != this) {
        // Start checks this flag, so a second copy that still reaches it neither reads the ids
        // again nor starts the SDKs twice.
        duplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void MornvaleSDKManager::Start() {
    if (duplicate_) return;
    LoadGameIds();
    InIt();
}

bool MornvaleSDKManager::ReadGameIds(const eng::Resources& resources, std::string& problem) {
    // Both statics are cleared first, so a failure before the selection leaves empty ids and not
    // those of an earlier read.
    gameids = GameIDs{};
    myGameIds = IDs{};
    const auto text = resources.LoadText("GameIdsFile");
    if (!text) {
        problem = resources.Find("GameIdsFile") ? "it cannot be read" : "it is missing";
        return false;
    }
    if (!ParseGameIDs(*text, gameids, problem)) return false;
    // Done before a record is selected, so the values of records for other platforms are covered
    // too.
    keepSecret(gameids);
    GetIdByName();
    if (myGameIds.platform.empty()) {
        problem = "it has no record for platform \"Android\"";
        return false;
    }
    return true;
}

void MornvaleSDKManager::LoadGameIds() {
    std::string problem;
    if (!ReadGameIds(world().resources(), problem)) {
        eng::Log::warn(
            "GameIdsFile: {}; the services go on without ids (no rewarded video, no attribution)",
            problem);
    }
}

// The first matching record wins. Without a match myGameIds keeps its value, which ReadGameIds has
// emptied beforehand and then tests through the platform field.
void MornvaleSDKManager::GetIdByName() {
    for (const IDs& r : gameids.id) {
        if (r.platform == GetPlatformName()) {
            myGameIds = r;
            return;
        }
    }
}

// Works without a manager instance, but replaces the shared gameids and myGameIds as a side
// effect. A failed read is not reported; it shows only as an empty result.
std::string MornvaleSDKManager::GetAdmobAppID(const eng::Resources& resources) {
    std::string problem;
    ReadGameIds(resources, problem);
    return myGameIds.admobAppId;
}

void MornvaleSDKManager::InIt() {
    sdk::Sdks& sdks = sdk::Sdks::current();
    sdks.Attach(world());
    // The handler is in place before initialisation is requested, so the event cannot find it
    // unset.
    sdks.ads.OnSdkInitializedEvent = CallBack::member<&MornvaleSDKManager::OnSdkInitialized>(this);
    sdks.ads.SetSdkKey(sdks.settings().adSdkKey);
    sdks.ads.InitializeSdk();
}

void MornvaleSDKManager::OnSdkInitialized() {
    sdk::AdMediationSdk& ads = sdk::Sdks::current().ads;
    if (OnScreenLogs) {
        ServiceLog("Ad mediation SDK initialised");
        if (MaxMediationDebugger) ads.ShowMediationDebugger();
        ads.SetVerboseLogging(true);
    }
    ads.SetHasUserConsent(true);
    ads.SetIsAgeRestrictedUser(false);
    // Analytics comes before the first ad request, so the progression SDK is initialised and
    // subscribed by the time ad events arrive.
    MV_AnalyticsManager::Agent(world()).InIt();
    RequestAds();
    if (world().activeScene() != kGameSceneIndex) world().LoadScene(kGameSceneIndex);
}

void MornvaleSDKManager::RequestAds() {
    ServiceLog("RequestAds Called");
    // Without an id the rewarded manager is never set up from here, so no load is requested and no
    // retry begins.
    if (!myGameIds.rewardedVideoAdId.empty()) {
        RewardedAdManager::Agent(world()).InitializeRewardedAds();
    }
}

bool MornvaleSDKManager::IsRewardedAvailable() {
    return RewardedAdManager::Agent(world()).IsRewardedAvailable();
}

void MornvaleSDKManager::Update() {
    const sdk::Sdks* sdks = sdk::Sdks::tryCurrent();
    const bool loaded = sdks && sdks->ads.IsRewardedAdReady(myGameIds.rewardedVideoAdId);
    const double now = world().time().time;
    unlockVideoReady_ = loaded && now >= nextUnlockVideo_;
    boostVideoReady_ = loaded && now >= nextBoostVideo_;
}

void MornvaleSDKManager::UnlockVideoGranted() {
    // Granted at 100 s with a cooldown of 60, the next offer can come at 160 s.
    nextUnlockVideo_ = world().time().time + static_cast<double>(unlockVideoCooldown);
    // Cleared at once, so buttons asking later in the same frame do not offer another video before
    // the next Update.
    unlockVideoReady_ = false;
}

void MornvaleSDKManager::BoostVideoRest() {
    nextBoostVideo_ = world().time().time + static_cast<double>(boostVideoCooldown);
    boostVideoReady_ = false;
}

bool MornvaleSDKManager::BoostsResting() const {
    // Reads the clock directly, not Update's flag, so the answer does not depend on a video being
    // loaded.
    return world().time().time < nextBoostVideo_;
}

void MornvaleSDKManager::ShowRewardedVideo(MornvaleSDK::Data::RewardedPlacementName name,
                                           CallBack successCallBack, CallBack noVideoCallBack) {
    RewardedAdManager::Agent(world()).ShowRewardedAd(name, successCallBack, noVideoCallBack);
}
