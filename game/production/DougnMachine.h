#pragma once
// The dough station: turns raw pizzas into dough balls, every skipPizzas-th one of the belt.
#include "game/production/ArmStation.h"

class DougnMachine : public ArmStation {
  public:
    static const StationRules kRules;

    glm::vec3 previousPosition{0.0f};

    DougnMachine() : ArmStation(kRules) {}

    void Movement(float value) override;
    // Re-picks when the arm has not moved since its last placement.
    void CheckIfMachineIsInMotion();

  protected:
    void Serve() override { ServeWithEffect(PizzaState::Dough); }
};
