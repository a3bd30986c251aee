#pragma once
// The stand-in progression analytics SDK: progression events and ad events, and the ad
// mediation SDK's impression revenue once subscribed. Everything it is sent goes to its sink.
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

class ProgressionAnalyticsSdk : public ImpressionListener {
  public:
    explicit ProgressionAnalyticsSdk(JsonlSink& sink) : sink_(sink) {}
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

  private:
    JsonlSink& sink_;
    bool initialized_ = false;
};

}  // namespace sdk
