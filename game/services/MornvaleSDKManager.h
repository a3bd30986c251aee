#pragma once
// The one way into the outside services. In the start scene, surviving every scene load: reads
// the game ids, starts the ad SDK and, once it is ready, starts analytics, attribution and
// rewarded video and loads the game scene. A second copy removes itself.
// - A missing, unreadable or malformed "GameIdsFile", or one without an "Android" record, is
//   logged in one line and the services go on with empty ids: no rewarded video, no attribution.
// - The game scene is loaded only while the start scene is still the one shown, so the start
//   scene's own loader and this one never load it twice.
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "game/services/GameIDs.h"
#include "game/services/RewardedPlacementName.h"

namespace eng {
class Resources;
}

class MornvaleSDKManager : public eng::Component {
  public:
    using CallBack = eng::Callback;
    static constexpr int kGameSceneIndex = 1;

    static inline eng::Ref<MornvaleSDKManager> _instance;
    std::string GameIdsJsonFile;  // not read: the ids are loaded by resource name
    static inline GameIDs gameids;
    bool InternetRequired = true;
    static inline IDs myGameIds;
    IDs Ids;
    bool MaxMediationDebugger = false;
    bool OnScreenLogs = false;
    // Seconds of game time between two purchases granted by a video: videos stay a help the
    // player may take now and then, never the main way to buy.
    float unlockVideoCooldown = 0.0f;
    // A video buys only what the factory earns in this many seconds (0: no such bound): it saves
    // a short wait, it does not jump the game ahead.
    float unlockVideoCover = 0.0f;
    // Seconds of game time after a video watched to its end before the action buttons and flying
    // boosters offer another: boosts come now and then, a video is never on offer all the time.
    float boostVideoCooldown = 0.0f;

    MornvaleSDKManager() : Ids(myGameIds) {}

    static MornvaleSDKManager* Agent() { return _instance.tryGet(); }
    bool IsRewardedAvailable();
    // A video is loaded and the purchase cooldown is over, as of this frame's Update: the buttons
    // look every frame, the SDK is asked once.
    bool IsUnlockVideoReady() const { return unlockVideoReady_; }
    // A purchase was granted by a video: the cooldown starts.
    void UnlockVideoGranted();
    // A video is loaded and the boosts' rest is over, as of this frame's Update.
    bool IsBoostVideoReady() const { return boostVideoReady_; }
    // A video was watched to its end: the boosts rest.
    void BoostVideoRest();
    // The boosts' rest after a watched video is still running.
    bool BoostsResting() const;
    void ShowRewardedVideo(MornvaleSDK::Data::RewardedPlacementName name, CallBack successCallBack,
                           CallBack noVideoCallBack);
    void LoadGameIds();
    static void GetIdByName();
    static std::string GetPlatformName() { return "Android"; }
    static std::string GetAdmobAppID(const eng::Resources& resources);
    bool IsAdjustInit() const { return !myGameIds.adjust_app_token.empty(); }
    void InIt();
    void RequestAds();

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // Loads and parses the resource into gameids and selects myGameIds; false when unusable.
    static bool ReadGameIds(const eng::Resources& resources, std::string& problem);
    void OnSdkInitialized();
    bool duplicate_ = false;
    double nextUnlockVideo_ = 0.0;
    bool unlockVideoReady_ = false;
    double nextBoostVideo_ = 0.0;
    bool boostVideoReady_ = false;
};
