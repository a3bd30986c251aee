/*
 * Follows one raw pizza at a time along the belt, moves the arm and scales the hole with its
 * progress, then returns it to the line once it has passed the removal point. Mechanics runs on
 * each fixed step but does nothing until startMotion has set startMovingMachine. Target choice and
 * progress both rest on startingPositionPizza, which is renewed whenever a new target is taken.
 */
#include "game/production/PizzaRemover.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/presentation/SoundManager.h"
#include "game/production/PizzaAssemblyLine.h"

void PizzaRemover::Start() {
    startMovingMachine = false;
    world().StartRoutine(*this, startMotion());
}

eng::Routine PizzaRemover::startMotion() {
    movemnetChcek = 0.0f;
    ChangePizzaTarget();
    co_await eng::WaitForSecondsRealtime(0.5);
    startMovingMachine = true;
}

void PizzaRemover::ApplyCounter() {
    startMovingMachine = false;
    world().StartRoutine(*this, startMotion());
}

void PizzaRemover::Mechanics() {
    if (!startMovingMachine) return;
    Pizza* target = pizzaTarget.tryGet();
    // A target that has left the Raw stage is passed over; if no later raw pizza is on the belt,
    // the search repeats on the next step.
    if (!target || target->pizzaState != PizzaState::Raw) {
        ChangePizzaTarget();
        return;
    }
    const float z = target->transform().position().z;
    const float end = endingPosition->transform().position().z;
    // Pizzas travel along -z, so both differences are negative: picked at z 100 with the end at 0,
    // a pizza at z 25 gives -75 / -100 = 0.75.
    movemnetChcek = (z - startingPositionPizza.z) / (end - startingPositionPizza.z);
    if (z >= end) {
        const float d = std::clamp(movemnetChcek, 0.0f, 1.0f);
        Hole->transform().setLocalScale(glm::vec3(d));
        if (z < end + 5.0f) Hole->SetActive(true);
        Movement(movemnetChcek);
        return;
    }
    // Only a pizza less far past the point than it was before it when picked is taken.
    if (z > end - (startingPositionPizza.z - end)) {
        movemnetChcek = 0.0f;
        SoundManager::Instance->PlayingSound(8);
        // The old target is held here and the next one chosen before the removal, because the
        // search starts from the old target's place in movingPizza.
        eng::Ref<Pizza> removed = pizzaTarget;
        ChangePizzaTarget();
        _pizzaAssemblyLine->RemoveMovingPizza(removed.get());
        countWork();
        Hole->SetActive(false);
    }
    Movement(0.0f);
}

void PizzaRemover::ChangePizzaTarget() {
    const auto& L = _pizzaAssemblyLine->movingPizza;
    if (L.empty()) return;
    if (pizzaTarget) {
        // A target no longer in the list leaves i at 0, so the search resumes at the second entry.
        std::size_t i = 0;
        for (std::size_t k = 0; k < L.size(); ++k) {
            if (L[k] == pizzaTarget) {
                i = k;
                break;
            }
        }
        for (++i; i < L.size(); ++i) {
            if (L[i]->pizzaState == PizzaState::Raw) break;
        }
        if (i >= L.size()) return;
        pizzaTarget = L[i];
    } else {
        const float end = endingPosition->transform().position().z;
        eng::Ref<Pizza> candidate;
        for (const auto& p : L) {
            const float z = p->transform().position().z;
            // Later matches overwrite earlier ones, so the most recently released raw pizza within
            // 200 units before the point wins.
            if (z >= end && z <= end + 200.0f && p->pizzaState == PizzaState::Raw) candidate = p;
        }
        if (!candidate) return;
        pizzaTarget = candidate;
    }
    startingPositionPizza = pizzaTarget->transform().position();
}

void PizzaRemover::Movement(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    const glm::vec3 from = startingPosition->transform().position();
    const glm::vec3 to = endingPosition->transform().position();
    machine->transform().setPosition(from + value * (to - from));
}
