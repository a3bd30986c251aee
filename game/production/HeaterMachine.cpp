/*
 * Advances entering pizzas to Baked and adds the sound and particles only when the advance is
 * accepted.
 */
#include "game/production/HeaterMachine.h"

#include "engine/physics/Collider.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"

void HeaterMachine::Start() {
    saveKeys();
    registerForRevenue();
}

void HeaterMachine::OnTriggerEnter(eng::Collider& other) {
    if (!advance(other, PizzaState::Baked)) return;
    // The request is dropped while source 5 still plays, but the particles appear regardless.
    SoundManager::Instance->PlayingSound(5);
    ParticleManager::Instance->PlayingParticle("Bake", other.transform().position());
}
