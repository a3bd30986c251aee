/*
 * Sets the press's rules: its pick without a target looks for rolled pizzas within 200 units.
 */
#include "game/production/PressMachine.h"

const StationRules PressMachine::kRules{
    .machineType = MachineType::Press,
    .sound = 2,
    .startupWait = 0.5,
    .watchdogReset = 3.0f,
    .scanFrom = 1,
    .windowAbove = 200.0f,
    .anyStage = false,
    .stage = PizzaState::Rolled,
    .laterWinsTie = false,
};
