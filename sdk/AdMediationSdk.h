#pragma once
// The stand-in ad mediation SDK: rewarded videos only.
// - InitializeSdk reports ready once, after initLatency, through OnSdkInitializedEvent.
// - Per ad-unit id: LoadRewardedAd answers loaded or load failed after loadLatency (a load asked
//   for while one is under way or an ad waits is ignored); IsRewardedAdReady says whether one
//   waits; ShowRewardedAd reports displayed, then on close reward received (when watched whole),
//   revenue paid and hidden; or display failed.
// - Every event is delivered from Pump, which the SDK's scene object calls each frame: on the
//   main thread, never from inside the call that caused it.
// - One handler per event; a handler bound to a destroyed component does nothing.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"
#include "sdk/AdInfo.h"
#include "sdk/SdkSettings.h"
#include "sdk/Secrets.h"

namespace eng {
class World;
}

namespace sdk {

class ImpressionListener {
  public:
    virtual ~ImpressionListener() = default;
    virtual void OnImpression(const AdInfo& info) = 0;
};

class AdMediationSdk {
  public:
    static constexpr const char* kPlatformName = "SliceworkMediation";
    static constexpr std::size_t kRecentEvents = 8;

    AdMediationSdk(AdsConfig config, Secrets& secrets, bool autoCloseVideos);

    // Start-up.
    eng::Callback OnSdkInitializedEvent;
    void SetSdkKey(const std::string& key);
    // The world whose clock times the events; set by Sdks::Attach.
    void Attach(eng::World& world) { world_ = &world; }
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }
    void SetHasUserConsent(bool on) { consent_ = on; }
    void SetIsAgeRestrictedUser(bool on) { ageRestricted_ = on; }
    void SetVerboseLogging(bool on) { verbose_ = on; }
    void ShowMediationDebugger() { debuggerOpen_ = true; }
    void HideMediationDebugger() { debuggerOpen_ = false; }

    // Rewarded ads.
    eng::CallbackT<const std::string&, const AdInfo&> OnRewardedAdLoadedEvent;
    eng::CallbackT<const std::string&, const ErrorInfo&> OnRewardedAdLoadFailedEvent;
    eng::CallbackT<const std::string&, const AdInfo&> OnRewardedAdDisplayedEvent;
    eng::CallbackT<const std::string&, const ErrorInfo&, const AdInfo&>
        OnRewardedAdFailedToDisplayEvent;
    eng::CallbackT<const std::string&, const AdInfo&> OnRewardedAdClickedEvent;
    eng::CallbackT<const std::string&, const AdInfo&> OnRewardedAdHiddenEvent;
    eng::CallbackT<const std::string&, const RewardInfo&, const AdInfo&>
        OnRewardedAdReceivedRewardEvent;
    eng::CallbackT<const std::string&, const AdInfo&> OnRewardedAdRevenuePaidEvent;
    void SetImpressionListener(ImpressionListener* listener) { impressions_ = listener; }

    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                        const std::string& customData = "");

    // The player's side of a shown video (window client overlay).
    bool IsShowingVideo() const { return showing_ >= 0; }
    // Seconds left of the shown video; 0 once it may be closed with the reward.
    double VideoSecondsLeft() const;
    void CloseVideo();
    // Headless videos close themselves after their length; the window client's wait for the player.
    void SetAutoCloseVideos(bool on) { autoClose_ = on; }
    void ClickVideo();

    // The stand-in network: the script's `ads on|off|fail`. Off also drops ads already loaded.
    void SetMode(AdsMode mode);
    AdsMode mode() const { return config_.mode; }
    const AdsConfig& config() const { return config_; }

    void Pump(double now);

    // State for the debugging screen and tests.
    bool consent() const { return consent_; }
    bool ageRestricted() const { return ageRestricted_; }
    bool verbose() const { return verbose_; }
    bool debuggerOpen() const { return debuggerOpen_; }
    bool hasKey() const { return !key_.empty(); }
    int loadRequests() const { return loadRequests_; }
    int showRequests() const { return showRequests_; }
    const std::string& lastPlacement() const { return lastPlacement_; }
    // The last kRecentEvents events, oldest first.
    std::size_t recentEventCount() const { return recentCount_; }
    const std::string& recentEvent(std::size_t i) const {
        return recent_[(recentNext_ + kRecentEvents - recentCount_ + i) % kRecentEvents];
    }

  private:
    enum class Kind { Initialized, Loaded, LoadFailed, Displayed, DisplayFailed, Close, Hidden };
    enum class State { Idle, Loading, Loaded, Showing };
    struct Unit {
        std::string id;
        State state = State::Idle;
        bool willFill = false;
        std::string placement;
        double shownAt = 0.0;
        int shows = 0;
    };
    struct Pending {
        double at;
        Kind kind;
        int unit;
        int show;  // the show a Close belongs to
    };
    int unitFor(const std::string& id);
    int findUnit(const std::string& id) const;
    void schedule(double delay, Kind kind, int unit, int show = 0);
    void deliver(const Pending& p);
    AdInfo infoFor(const Unit& u) const;
    bool draw(double share);
    void note(std::string_view event);
    double now() const;

    AdsConfig config_;
    Secrets& secrets_;
    bool autoClose_;
    eng::World* world_ = nullptr;
    std::string key_;
    bool initialized_ = false, initializing_ = false;
    bool consent_ = false, ageRestricted_ = true, verbose_ = false, debuggerOpen_ = false;
    std::vector<Unit> units_;
    std::vector<Pending> pending_, due_;
    int showing_ = -1;
    bool closing_ = false;
    unsigned rng_ = 0x5eed5u;
    int loadRequests_ = 0, showRequests_ = 0;
    std::string lastPlacement_;
    // A ring whose strings keep their storage: a no-fill retry loop allocates nothing.
    std::array<std::string, kRecentEvents> recent_;
    std::size_t recentNext_ = 0, recentCount_ = 0;
    std::string delivering_;  // the id of the unit an event is delivered to
    ImpressionListener* impressions_ = nullptr;
};

}  // namespace sdk
