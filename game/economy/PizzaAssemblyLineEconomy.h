#pragma once
// One line's price lists; sets the prices of the line's unlock and upgrade buttons from the
// current revenue, so later unlocks cost more the more the factory earns. Called from scene
// events only.
#include <vector>

#include "engine/core/Component.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateAssemblyButton.h"

class PizzaAssemblyLineEconomy : public eng::Component {
  public:
    float assemblyLine_Unlock_Price = 0.0f;
    std::vector<float> assemblyLine_Machine_UnlockPrice;
    std::vector<eng::Ref<UnlockButton>> assemblyLine_Machine_Unlock_Buttons_Price;
    std::vector<float> assemblyLine_SpeedUpgrade_Price;

    // Price of the i-th listed button: factor i x revenue x (i + 1). Unlisted buttons keep theirs.
    void UpgradeUnlockPrice(UnlockButton& unlockButton);
    void UpgradeUnlockAssemblyButton(UnlockButton& unlockButton);
    // Publishes the line upgrade price of the button's level; a level past the list throws.
    void UpgardeAssemblySpeed(UpdateAssemblyButton& updateAssemblyButton);
};
