#include "game/production/ProductionComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/production/Pizza.h"
#include "game/production/PizzaAssemblyLine.h"
#include "game/production/UpdateMachine.h"

void RegisterProductionComponents(eng::ComponentRegistry& r) {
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
}
