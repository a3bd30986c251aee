/*
 * Sets the sauce station's rules for picking pressed pizzas and for spraying them.
 */
#include "game/production/SauseMachine.h"

const StationRules SauseMachine::kRules{
    .machineType = MachineType::Sauce,
    .sound = 3,
    .startupWait = 0.1,
    .watchdogReset = 2.0f,
    .scanFrom = 1,
    .windowAbove = 100.0f,
    .anyStage = false,
    .stage = PizzaState::Pressed,
    .laterWinsTie = false,
};

// The 5-unit spray window is tested first, so a target is finished below end - 5.
const SprayRules SauseMachine::kSpray{
    .stage = PizzaState::Sauced,
    .finishedBelow = 2.0f,
    .showsSprayObject = false,
};
