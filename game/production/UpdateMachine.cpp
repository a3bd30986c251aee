/*
 * Changes speed through the station's pizza skip, where a lower skip is faster.
 */
#include "game/production/UpdateMachine.h"

#include "engine/core/GameObject.h"
#include "game/production/IInteractable.h"

bool UpdateMachine::UpdateMachineSpeed() {
    auto* station = GetComponent<IInteractable>();
    if (!station) return false;
    station->SkipPizzas(station->getPizzaSkip() - 1);
    // Read back after the step: 3 to 2 gives true, 2 to 1 false.
    return station->getPizzaSkip() != 1;
}

void UpdateMachine::DecreaseMachineSpeed() {
    auto* station = GetComponent<IInteractable>();
    if (!station) return;
    station->SkipPizzas(station->getPizzaSkip() + 1);
}
