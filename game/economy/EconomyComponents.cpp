#include "game/economy/EconomyComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/economy/CoinAnimation.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/CoinManager.h"
#include "game/economy/MoneyDisplay.h"
#include "game/economy/PizzaAssemblyLineEconomy.h"
#include "game/economy/SaveData.h"
#include "game/economy/StartSceneLoader.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateAssemblyButton.h"
#include "game/economy/UpdateButton.h"

void RegisterEconomyComponents(eng::ComponentRegistry& r) {
    r.add<UnlockButton>("UnlockButton").field("Price", &UnlockButton::Price);
    r.add<UpdateButton>("UpdateButton");
    r.add<UpdateAssemblyButton>("UpdateAssemblyButton")
        .field("counter", &UpdateAssemblyButton::counter)
        .field("priceToUpdate", &UpdateAssemblyButton::priceToUpdate);
    r.add<CoinManager>("CoinManager")
        .field("coinMultiplayer", &CoinManager::coinMultiplayer)
        .field("coinText", &CoinManager::coinText)
        .field("coinText_text", &CoinManager::coinText_text)
        .field("coinGenerationText", &CoinManager::coinGenerationText)
        .field("coinGenerationText_Text", &CoinManager::coinGenerationText_Text)
        .field("StartingCoin", &CoinManager::StartingCoin);
    r.add<CoinGenerationSpeed>("CoinGenerationSpeed")
        .field("touchSpeed", &CoinGenerationSpeed::touchSpeed)
        .field("doubleReward", &CoinGenerationSpeed::doubleReward)
        .field("doubleSpeed", &CoinGenerationSpeed::doubleSpeed);
    r.add<PizzaAssemblyLineEconomy>("PizzaAssemblyLineEconomy")
        .field("assemblyLine_Unlock_Price", &PizzaAssemblyLineEconomy::assemblyLine_Unlock_Price)
        .field("assemblyLine_Machine_UnlockPrice",
               &PizzaAssemblyLineEconomy::assemblyLine_Machine_UnlockPrice)
        .field("assemblyLine_Machine_Unlock_Buttons_Price",
               &PizzaAssemblyLineEconomy::assemblyLine_Machine_Unlock_Buttons_Price)
        .field("assemblyLine_SpeedUpgrade_Price",
               &PizzaAssemblyLineEconomy::assemblyLine_SpeedUpgrade_Price);
    r.add<SaveData>("SaveData");
    r.add<StartSceneLoader>("StartSceneLoader")
        .field("gameSceneIndex", &StartSceneLoader::gameSceneIndex);
    r.add<MoneyDisplay>("MoneyDisplay").field("moneySprite", &MoneyDisplay::moneySprite);
    r.add<CoinAnimation>("CoinAnimation")
        .field("totalCoinsText", &CoinAnimation::totalCoinsText)
        .field("coinsObject", &CoinAnimation::coinsObject)
        .field("shineTransform", &CoinAnimation::shineTransform)
        .field("coinsStartingPoint", &CoinAnimation::coinsStartingPoint)
        .field("shineScale", &CoinAnimation::shineScale);
}
