#pragma once
// The roller: rolls every dough ball that enters its trigger, and spins for as long as it exists.
#include "game/production/TriggerStation.h"

class RollerMachine : public TriggerStation {
  public:
    bool runOnce = false;

    RollerMachine() : TriggerStation(MachineType::Rolling) {}

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    // Starts the endless spin once.
    void Mechanics();
    // Saves 3 as the roller's speed, whatever it is asked.
    void SkipPizzas(int value);
};
