#include "game/economy/VideoPurchase.h"

#include "game/economy/CoinGenerationSpeed.h"
#include "game/services/MornvaleSDKManager.h"

bool VideoOffersPurchase(float price) {
    // A game scene loaded alone (benchmarks, fixtures) has no services: no video to offer.
    const MornvaleSDKManager* services = MornvaleSDKManager::Agent();
    if (!services || !services->IsUnlockVideoReady()) return false;
    if (services->unlockVideoCover <= 0.0f) return true;
    const CoinGenerationSpeed* speed = CoinGenerationSpeed::Instance.tryGet();
    const float earned = speed ? speed->ShownRevenue() * services->unlockVideoCover : 0.0f;
    return price <= earned;
}
