/*
 * Marks a machine as unlocked, registers it for revenue and moves pizzas to a new stage when their
 * colliders enter.
 */
#include "game/production/TriggerStation.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/SaveData.h"

void TriggerStation::saveKeys() {
    world().prefs().SetInt(SaveData::MachineUnlockedKey(assembly, kind_), 1);
    // The speed is written only when none is saved, so a speed the player has already reached
    // survives the next start.
    if (SaveData::Instance->GetUnlockMachine(assembly, kind_) == 0) {
        SaveData::Instance->UnlockMachine(assembly, kind_, 3);
    }
}

void TriggerStation::registerForRevenue() {
    CoinGenerationSpeed::Instance->AddMachines(gameObject());
}

Pizza* TriggerStation::advance(eng::Collider& other, PizzaState stage) {
    Pizza* p = other.GetComponent<Pizza>();
    if (!p) return nullptr;
    const PizzaState before = p->pizzaState;
    p->ChangePizzaState(stage);
    // A pizza whose stage stays the same adds no work, though it is still returned to the caller.
    if (p->pizzaState != before) countWork();
    return p;
}

bool BoxEnteringPizza(eng::Collider& other) {
    Pizza* p = other.GetComponent<Pizza>();
    if (!p || p->pizzaState == PizzaState::Packed) return false;
    p->ApplyPizzaState(PizzaState::Packed);
    return true;
}
