/*
 * Looks up the line in Start, which must run before any call to UpdateMachineSpeed.
 */
#include "game/production/UpdateAssembly.h"

#include "game/production/PizzaAssemblyLine.h"

void UpdateAssembly::Start() {
    _pizzaAssemblyLine = GetComponent<PizzaAssemblyLine>();
}

bool UpdateAssembly::UpdateMachineSpeed(eng::GameObject& obj) {
    _pizzaAssemblyLine->UpdateSpeed(obj);
    return true;
}
