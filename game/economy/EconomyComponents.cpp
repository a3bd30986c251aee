#include "game/economy/EconomyComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/MoneyDisplay.h"
#include "game/economy/SaveData.h"
#include "game/economy/StartSceneLoader.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateButton.h"

void RegisterEconomyComponents(eng::ComponentRegistry& r) {
    r.add<UnlockButton>("UnlockButton");
    r.add<UpdateButton>("UpdateButton");
    r.add<CoinGenerationSpeed>("CoinGenerationSpeed")
        .field("touchSpeed", &CoinGenerationSpeed::touchSpeed)
        .field("doubleReward", &CoinGenerationSpeed::doubleReward)
        .field("doubleSpeed", &CoinGenerationSpeed::doubleSpeed);
    r.add<SaveData>("SaveData");
    r.add<StartSceneLoader>("StartSceneLoader")
        .field("gameSceneIndex", &StartSceneLoader::gameSceneIndex);
    r.add<MoneyDisplay>("MoneyDisplay");
}
