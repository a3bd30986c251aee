#include "game/economy/VideoPurchase.h"

#include "game/economy/CoinGenerationSpeed.h"
#include "game/services/MornvaleSDKManager.h"

bool VideoOffersPurchase(float price) {
    const MornvaleSDKManager& services = *MornvaleSDKManager::_instance;
    if (!services.IsUnlockVideoReady()) return false;
    if (services.unlockVideoCover <= 0.0f) return true;
    const CoinGenerationSpeed* speed = CoinGenerationSpeed::Instance.tryGet();
    const float earned = speed ? speed->ShownRevenue() * services.unlockVideoCover : 0.0f;
    return price <= earned;
}
