#pragma once
// What the roller and the oven share: saved keys and registration at start, the operations
// named like a targeting station's (not reachable through IInteractable), and a work count.
#include "engine/core/Component.h"
#include "game/economy/MachineType.h"
#include "game/production/Assemblies.h"
#include "game/production/Pizza.h"
#include "game/production/StationStats.h"

namespace eng {
class Collider;
}

class TriggerStation : public eng::Component, public StationStats {
  public:
    Assemblies assembly = Assemblies::Assembly1;

    explicit TriggerStation(MachineType kind) : kind_(kind) {}

    void ApplyCounter() {}
    void ChangeTargetAfterTime() {}
    int getPizzaSkip() const { return 4; }
    Assemblies getAssembly() const { return assembly; }

  protected:
    // Marks the machine unlocked, saves 3 as its speed when none is saved.
    void saveKeys();
    void registerForRevenue();
    // Gives the entering pizza `stage`; null when the collider carries no pizza.
    Pizza* advance(eng::Collider& other, PizzaState stage);

  private:
    MachineType kind_;
};

// The boxing trigger of ConvertToBox and PackingMachine: any stage but Packed gets boxed.
bool BoxEnteringPizza(eng::Collider& other);
