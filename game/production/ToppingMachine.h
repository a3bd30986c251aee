#pragma once
// The topping station: its spray object shows only while it sprays.
#include "game/production/SprayStation.h"

class ToppingMachine : public SprayStation {
  public:
    static const StationRules kRules;
    static const SprayRules kSpray;

    ToppingMachine() : SprayStation(kRules, kSpray) {}

    void Update() override { Mechanics(); }
};
