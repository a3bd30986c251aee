#pragma once
// The ad mediation SDK's record of one ad, and of one failure.
#include <string>

namespace sdk {

struct AdInfo {
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    std::string AdFormat;
    std::string AdUnitIdentifier;
    double Revenue = 0.0;
    // The SDK's text form. It leaves the ad-unit id out: ids never reach a log.
    std::string ToString() const;
};

struct ErrorInfo {
    int Code = 0;
    std::string Message;
};

struct RewardInfo {
    std::string Label;
    int Amount = 0;
};

}  // namespace sdk
