/*
 * Sets the table's rules, where a tie in z goes to the later pizza, and serves its target.
 */
#include "game/production/TableMachine.h"

const StationRules TableMachine::kRules{
    .machineType = MachineType::PizzaTable,
    .sound = 6,
    .startupWait = 0.5,
    .watchdogReset = 3.0f,
    .scanFrom = 0,
    .windowAbove = 200.0f,
    .anyStage = false,
    .stage = PizzaState::Baked,
    .laterWinsTie = true,
};

void TableMachine::Serve() {
    movemnetChcek = 0.0f;
    playSound();
    MoneyDisplayMechanics();
    // Must come before ChangePizzaTarget, which replaces the pizza this call acts on.
    advanceTarget(PizzaState::PizzaTable);
    ChangePizzaTarget();
    Movement(0.0f);
}
