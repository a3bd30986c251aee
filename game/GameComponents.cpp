#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineComponents.h"
#include "game/delivery/Delivered.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/SaveData.h"
#include "game/economy/StartSceneLoader.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateButton.h"
#include "game/production/Pizza.h"
#include "game/production/PizzaAssemblyLine.h"
#include "game/production/UpdateMachine.h"

void RegisterGameComponents() {
    eng::RegisterEngineComponents();
    auto& r = eng::ComponentRegistry::instance();
    if (r.find("Pizza")) return;
    r.add<Pizza>("Pizza")
        .field("pizzaType", &Pizza::pizzaType)
        .field("pizzaState", &Pizza::pizzaState)
        .field("PizzaForms", &Pizza::PizzaForms)
        .field("offset", &Pizza::offset)
        .field("startMoving", &Pizza::startMoving)
        .field("AddPoint", &Pizza::AddPoint);
    r.add<PizzaAssemblyLine>("PizzaAssemblyLine")
        .field("pizza", &PizzaAssemblyLine::pizza)
        .field("startingPosition", &PizzaAssemblyLine::startingPosition)
        .field("PizzaContainer", &PizzaAssemblyLine::PizzaContainer)
        .field("pizzaControllingSlider", &PizzaAssemblyLine::pizzaControllingSlider)
        .field("pizzaMovingAndMakingConstant", &PizzaAssemblyLine::pizzaMovingAndMakingConstant)
        .field("pizzaMovingSpeed", &PizzaAssemblyLine::pizzaMovingSpeed)
        .field("waitToMoveNextPizza", &PizzaAssemblyLine::waitToMoveNextPizza)
        .field("upperlimitofSpeed", &PizzaAssemblyLine::upperlimitofSpeed)
        .field("carryingMachine", &PizzaAssemblyLine::carryingMachine)
        .field("beltMovingSpeed", &PizzaAssemblyLine::beltMovingSpeed)
        .field("machines", &PizzaAssemblyLine::machines)
        .field("_updateButtons", &PizzaAssemblyLine::_updateButtons)
        .field("_unlockedButtons", &PizzaAssemblyLine::_unlockedButtons)
        .field("limit", &PizzaAssemblyLine::limit)
        .field("_Assemblies", &PizzaAssemblyLine::_Assemblies);
    r.add<UpdateMachine>("UpdateMachine");
    r.add<UnlockButton>("UnlockButton");
    r.add<UpdateButton>("UpdateButton");
    r.add<CoinGenerationSpeed>("CoinGenerationSpeed")
        .field("touchSpeed", &CoinGenerationSpeed::touchSpeed)
        .field("doubleReward", &CoinGenerationSpeed::doubleReward)
        .field("doubleSpeed", &CoinGenerationSpeed::doubleSpeed);
    r.add<SaveData>("SaveData");
    r.add<StartSceneLoader>("StartSceneLoader")
        .field("gameSceneIndex", &StartSceneLoader::gameSceneIndex);
    r.add<Delivered>("Delivered")
        .field("pizzaAssemblyLine", &Delivered::pizzaAssemblyLine)
        .field("StorageArea", &Delivered::StorageArea)
        .field("startingPosition", &Delivered::startingPosition)
        .field("row_difference", &Delivered::row_difference)
        .field("column_difference", &Delivered::column_difference);
}
