#pragma once
// The table station: plates baked pizzas; it plays no effect and sounds before it shows money.
#include "game/production/ArmStation.h"

class TableMachine : public ArmStation {
  public:
    static const StationRules kRules;

    TableMachine() : ArmStation(kRules) {}

  protected:
    void Serve() override;
};
