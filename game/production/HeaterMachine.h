#pragma once
// The oven: bakes every pizza that enters its trigger, with a sound and a puff each time.
#include "game/production/TriggerStation.h"

class HeaterMachine : public TriggerStation {
  public:
    HeaterMachine() : TriggerStation(MachineType::Bake) {}

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    void Mechanics() {}
    void SkipPizzas(int /*value*/) {}
};
