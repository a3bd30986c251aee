#pragma once
// Takes raw pizzas off the belt after the dough station: follows the next raw pizza with an arm
// and a growing hole, and hands it back to the line's pool once it has passed the removal point.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/production/Pizza.h"
#include "game/production/StationStats.h"

class PizzaAssemblyLine;

class PizzaRemover : public eng::Component, public StationStats {
  public:
    bool startMovingMachine = false;
    eng::Ref<eng::GameObject> machine;
    eng::Ref<eng::GameObject> startingPosition;
    eng::Ref<eng::GameObject> endingPosition;
    float movemnetChcek = 0.0f;
    eng::Ref<PizzaAssemblyLine> _pizzaAssemblyLine;
    eng::Ref<Pizza> pizzaTarget;
    glm::vec3 startingPositionPizza{0.0f};
    eng::Ref<eng::GameObject> Hole;

    void Start() override;
    void FixedUpdate() override { Mechanics(); }

    eng::Routine startMotion();
    void Mechanics();
    void ChangePizzaTarget();
    void Movement(float value);
    void ApplyCounter();
};
