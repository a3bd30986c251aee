#pragma once
// Placements of a rewarded video; the value's name is what the ad SDK is told.
#include <array>
#include <cstdint>
#include <string_view>

namespace MornvaleSDK::Data {

enum RewardedPlacementName : std::int32_t {
    DoubleCoin = 0,
    ExtraCoin = 1,
    Claim = 2,
    UnlockItem = 3,
    UnlockLevel = 4,
    SkipLevel = 5,
    ReviveHealth = 6,
    ReviveTime = 7,
    BonusLevel = 8,
    Retry = 9,
    IncreaseSpeed = 10,
    FlyingReward = 11,
};

inline constexpr std::array<std::string_view, 12> kRewardedPlacementNames{
    "DoubleCoin",   "ExtraCoin",  "Claim",      "UnlockItem", "UnlockLevel",   "SkipLevel",
    "ReviveHealth", "ReviveTime", "BonusLevel", "Retry",      "IncreaseSpeed", "FlyingReward"};

// "" for a value outside the list.
inline std::string_view PlacementName(RewardedPlacementName name) {
    const auto i = static_cast<std::size_t>(name);
    return i < kRewardedPlacementNames.size() ? kRewardedPlacementNames[i] : std::string_view{};
}

}  // namespace MornvaleSDK::Data
