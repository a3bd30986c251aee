#pragma once
// Forwards a line upgrade to the line on its own object.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class PizzaAssemblyLine;

class UpdateAssembly : public eng::Component {
  public:
    eng::Ref<PizzaAssemblyLine> _pizzaAssemblyLine;

    void Start() override;
    bool UpdateMachineSpeed(eng::GameObject& obj);
};
