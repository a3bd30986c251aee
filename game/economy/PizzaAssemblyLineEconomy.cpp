/*
 * Writes prices into the buttons passed in: machine unlocks and line upgrades go through
 * CoinGenerationSpeed, while the line's own unlock takes its listed price unchanged.
 */
#include "game/economy/PizzaAssemblyLineEconomy.h"

#include "game/economy/CoinGenerationSpeed.h"

void PizzaAssemblyLineEconomy::UpgradeUnlockPrice(UnlockButton& unlockButton) {
    const eng::Ref<UnlockButton> button(unlockButton);
    // The loop runs to the end, so a button listed twice keeps the price of its last entry.
    for (std::size_t i = 0; i < assemblyLine_Machine_Unlock_Buttons_Price.size(); ++i) {
        if (assemblyLine_Machine_Unlock_Buttons_Price[i] == button) {
            unlockButton.Price = CoinGenerationSpeed::Instance->AllGameUnlockNumber(
                assemblyLine_Machine_UnlockPrice.at(i), static_cast<int>(i) + 1);
        }
    }
}

void PizzaAssemblyLineEconomy::UpgradeUnlockAssemblyButton(UnlockButton& unlockButton) {
    unlockButton.Price = assemblyLine_Unlock_Price;
}

void PizzaAssemblyLineEconomy::UpgardeAssemblySpeed(UpdateAssemblyButton& updateAssemblyButton) {
    const std::int32_t c = updateAssemblyButton.counter;
    // Level 0 reads the first price and passes 1 as the multiplier.
    const float f = assemblyLine_SpeedUpgrade_Price.at(static_cast<std::size_t>(c));
    updateAssemblyButton.priceToUpdate =
        CoinGenerationSpeed::Instance->AllGameUpgradeSpeedOfAssembly(f, c + 1);
}
