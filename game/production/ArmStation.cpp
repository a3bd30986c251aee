/*
 * Moves the arm by the share of the way its target pizza has covered, and calls the subclass's
 * Serve once the pizza is past the end point.
 */
#include "game/production/ArmStation.h"

#include <algorithm>

#include "game/presentation/ParticleManager.h"

void ArmStation::Mechanics() {
    if (!startMovingMachine) return;
    // A frame that has to look for a target does nothing else; the arm follows from the next
    // frame.
    if (!pizzaTarget) {
        ChangePizzaTarget();
        return;
    }
    const float z = pizzaTarget->transform().position().z;
    const float end = endZ();
    // Pizzas travel towards -z, so both differences are negative and the share runs from 0 to 1:
    // picked at 10 with the end at 4, a pizza at 7 gives -3 / -6 = 0.5.
    movemnetChcek = (z - startingPositionPizza.z) / (end - startingPositionPizza.z);
    if (z >= end) {
        Movement(movemnetChcek);
        return;
    }
    Serve();
}

void ArmStation::Movement(float value) {
    // Keeps the arm between its two end points when the share falls outside 0..1.
    value = std::clamp(value, 0.0f, 1.0f);
    const glm::vec3 from = startingPosition->transform().position();
    const glm::vec3 to = endingPosition->transform().position();
    machine->transform().setPosition(from + value * (to - from));
}

void ArmStation::ServeWithEffect(PizzaState stage) {
    MoneyDisplayMechanics();
    movemnetChcek = 0.0f;
    playSound();
    advanceTarget(stage);
    // Must come before ChangePizzaTarget, which may replace the pizza whose position is used here.
    ParticleManager::Instance->PlayingParticle("DoughParticle",
                                               pizzaTarget->transform().position());
    ChangePizzaTarget();
    Movement(0.0f);
}
