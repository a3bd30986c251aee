/*
 * Spins the roller without end and turns each pizza that enters its trigger to the Rolled stage,
 * with a sound. Start saves the keys before it begins the spin and registers for revenue.
 */
#include "game/production/RollerMachine.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "game/economy/SaveData.h"
#include "game/presentation/SoundManager.h"

void RollerMachine::Start() {
    saveKeys();
    Mechanics();
    registerForRevenue();
}

void RollerMachine::Mechanics() {
    if (runOnce) return;
    runOnce = true;
    // Each loop adds another 180 degrees in 0.25 s, so a full turn takes 0.5 s.
    const glm::quat half = glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, 180.0f)));
    world()
        .tweens()
        .DOLocalRotateQuaternion(gameObject(), half, 0.25f)
        .SetLoops(-1, eng::LoopType::Incremental);
}

void RollerMachine::SkipPizzas(int /*value*/) {
    SaveData::Instance->UnlockMachine(assembly, MachineType::Rolling, 3);
}

void RollerMachine::OnTriggerEnter(eng::Collider& other) {
    if (!other.GetComponent<Pizza>()) return;
    SoundManager::Instance->PlayingSound(1);
    advance(other, PizzaState::Rolled);
}
