/*
 * Supplies the dough station's rules and records where the arm stood before each placement, on top
 * of the arm behaviour of ArmStation.
 */
#include "game/production/DougnMachine.h"

#include <limits>

#include <glm/gtx/norm.hpp>

const StationRules DougnMachine::kRules{
    .machineType = MachineType::Dough,
    .sound = 0,
    .startupWait = 0.25,
    .watchdogReset = 1.0f,
    .scanFrom = 1,
    .windowAbove = std::numeric_limits<float>::infinity(),
    .anyStage = true,
    .stage = PizzaState::Raw,
    .laterWinsTie = false,
};

void DougnMachine::Movement(float value) {
    // Must be read before the base class moves the arm, as CheckIfMachineIsInMotion compares it
    // with the position afterwards. The return home in ServeWithEffect passes through here too.
    previousPosition = machine->transform().position();
    ArmStation::Movement(value);
}

void DougnMachine::CheckIfMachineIsInMotion() {
    if (glm::length2(previousPosition) == glm::length2(machine->transform().position())) {
        ChangePizzaTarget();
    }
}
