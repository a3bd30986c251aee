#pragma once
// The stand-in progression analytics SDK: progression events and ad events, and the ad
// mediation SDK's impression revenue once subscribed. Everything it is sent goes to its sink.
// - Batching, as analytics SDKs do: an ad event identical to the one before it is only counted.
//   The first is written at once; the repeats become one record with "repeats", "first" and
//   "last" (game seconds), written before the next other record, after a minute of repeats, or
//   at shutdown. Buttons that ask every frame whether a video is ready so cost no file write.
#include <optional>
#include <string>

#include "sdk/AdMediationSdk.h"
#include "sdk/JsonlSink.h"

namespace sdk {

enum class GAProgressionStatus { Start, Complete, Fail };
enum class GAAdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

const char* Name(GAProgressionStatus s);
const char* Name(GAAdAction a);
const char* Name(GAAdType t);

class ProgressionAnalyticsSdk : public ImpressionListener, public PendingRecord {
  public:
    static constexpr double kRepeatWindow = 60.0;

    explicit ProgressionAnalyticsSdk(JsonlSink& sink) : sink_(sink) { sink_.SetPending(this); }
    ~ProgressionAnalyticsSdk() override;
    ProgressionAnalyticsSdk(const ProgressionAnalyticsSdk&) = delete;
    ProgressionAnalyticsSdk& operator=(const ProgressionAnalyticsSdk&) = delete;
    // The game clock, for the times of repeated events.
    void SetTime(double now) { now_ = now; }
    void Initialize();
    bool initialized() const { return initialized_; }
    // Receive the ad mediation SDK's impression revenue by itself.
    void SubscribeImpressions(AdMediationSdk& ads);
    void NewProgressionEvent(GAProgressionStatus status, const std::string& p1,
                             const std::string& p2, const std::string& p3,
                             std::optional<int> score);
    void NewAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName,
                    const std::string& placement);
    void OnImpression(const AdInfo& info) override;
    void WritePending() override;

  private:
    struct LastAd {
        bool valid = false;
        GAAdAction action{};
        GAAdType type{};
        std::string sdkName, placement;
        std::int64_t repeats = 0;
        double first = 0.0, last = 0.0;
    };
    JsonlSink& sink_;
    bool initialized_ = false;
    double now_ = 0.0;
    LastAd last_;
};

}  // namespace sdk
