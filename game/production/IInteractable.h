#pragma once
// The targeting station machines (dough, press, sauce, topping, table).
#include "game/production/Assemblies.h"

class IInteractable {
  public:
    virtual ~IInteractable() = default;
    virtual void Mechanics() = 0;
    virtual void ApplyCounter() = 0;
    virtual void ChangeTargetAfterTime() = 0;
    virtual void SkipPizzas(int value) = 0;
    virtual int getPizzaSkip() const = 0;
    virtual Assemblies getAssembly() const = 0;
};
