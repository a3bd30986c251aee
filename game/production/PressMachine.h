#pragma once
// The press: flattens rolled dough, every skipPizzas-th pizza of the belt after its first pick.
#include "game/production/ArmStation.h"

class PressMachine : public ArmStation {
  public:
    static const StationRules kRules;

    PressMachine() : ArmStation(kRules) {}

  protected:
    void Serve() override { ServeWithEffect(PizzaState::Pressed); }
};
