#include "game/production/ToppingMachine.h"

// Its first pick asks for Pressed pizzas, not Sauced ones.
const StationRules ToppingMachine::kRules{
    .machineType = MachineType::Topping,
    .sound = 4,
    .startupWait = 0.01,
    .watchdogReset = 2.0f,
    .scanFrom = 1,
    .windowAbove = 100.0f,
    .anyStage = false,
    .stage = PizzaState::Pressed,
    .laterWinsTie = false,
};

const SprayRules ToppingMachine::kSpray{
    .stage = PizzaState::Topping,
    .finishedBelow = 10.0f,
    .showsSprayObject = true,
};
