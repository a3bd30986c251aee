#pragma once
// Makes the station on its own object faster or slower through its IInteractable.
#include "engine/core/Component.h"

class UpdateMachine : public eng::Component {
  public:
    // Faster by one step; false once the station serves every pizza (or has no interface).
    bool UpdateMachineSpeed();
    // Slower by one step, without bound.
    void DecreaseMachineSpeed();
};
