#pragma once
// What the five targeting stations share: the start-up and saved keys, choosing a target from
// the line's belt, the watchdog, the speed and the money shown. Each kind fills a StationRules
// with how it differs and adds its own serving step.
// - After its first pick a station serves the pizza skipPizzas places later in release order,
//   whatever its stage; the window and stage only shape the pick made with no target.
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/economy/MachineType.h"
#include "game/production/Assemblies.h"
#include "game/production/IInteractable.h"
#include "game/production/Pizza.h"
#include "game/production/StationStats.h"

class PizzaAssemblyLine;

struct StationRules {
    MachineType machineType;
    int sound;
    double startupWait;    // real seconds
    float watchdogReset;   // seconds
    std::size_t scanFrom;  // first entry the no-target pick looks at
    float windowAbove;     // a candidate's z is at most end + this
    bool anyStage;         // else only `stage` qualifies
    PizzaState stage;
    bool laterWinsTie;  // z >= best z instead of z > best z
};

class TargetingStation : public eng::Component, public IInteractable, public StationStats {
  public:
    bool startMovingMachine = false;
    eng::Ref<eng::GameObject> endingPosition;
    float movemnetChcek = 0.0f;
    eng::Ref<PizzaAssemblyLine> _pizzaAssemblyLine;
    eng::Ref<Pizza> pizzaTarget;
    glm::vec3 startingPositionPizza{0.0f};
    std::int32_t skipPizzas = 3;
    eng::Ref<eng::GameObject> Recentpizza;
    float TimerToResetMachine;
    Assemblies assembly = Assemblies::Assembly1;

    explicit TargetingStation(const StationRules& rules)
        : TimerToResetMachine(rules.watchdogReset), rules_(&rules) {}

    void Start() override;

    void ApplyCounter() override;
    void ChangeTargetAfterTime() override;
    void SkipPizzas(int value) override;
    int getPizzaSkip() const override { return skipPizzas; }
    Assemblies getAssembly() const override { return assembly; }

    eng::Routine startMotion();
    void ChangePizzaTarget();
    void MoneyDisplayMechanics();

    const StationRules& rules() const { return *rules_; }

  protected:
    // Where the money pop-up ends: the arm's rest point or the spray.
    virtual glm::vec3 moneyEndPoint() const = 0;
    float endZ() const { return endingPosition->transform().position().z; }
    // Gives the target the station's stage; counts it when the pizza took it.
    void advanceTarget(PizzaState stage);
    void playSound() const;

  private:
    void pickWithoutTarget();
    const StationRules* rules_;
};
