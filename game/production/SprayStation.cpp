/*
 * Sprays while the target is near the service point, then stops, closes the trigger and moves on
 * to the next target. The stage itself is given in OnTriggerEnter, so the target steers the spray
 * but does not decide who gets sauce.
 */
#include "game/production/SprayStation.h"

#include "engine/physics/Collider.h"

void SprayStation::Mechanics() {
    if (!startMovingMachine) return;
    if (pizzaTarget) {
        const float z = pizzaTarget->transform().position().z;
        const float end = endZ();
        if (z >= end - 5.0f && z <= end + 5.0f) {
            ApplySauce();
            ApplyCollider();
            return;
        }
        // With finishedBelow at 10, a target at end - 7 returns here and the spray and trigger
        // stay on until it drops below end - 10.
        if (z >= end - spray_->finishedBelow) return;
        playSound();
        MoneyDisplayMechanics();
        DontApplySauce();
        DisableCollider();
    }
    ChangePizzaTarget();
}

void SprayStation::OnTriggerEnter(eng::Collider& other) {
    Pizza* p = other.GetComponent<Pizza>();
    if (!p) return;
    const PizzaState before = p->pizzaState;
    p->ChangePizzaState(spray_->stage);
    // A pizza whose stage did not change is not counted.
    if (p->pizzaState != before) countWork();
}

void SprayStation::ApplySauce() {
    eng::ParticleSystem& ps = *particleSelected;
    if (spray_->showsSprayObject) ps.gameObject().SetActive(true);
    if (!ps.isPlaying()) ps.Play();
}

void SprayStation::DontApplySauce() {
    eng::ParticleSystem& ps = *particleSelected;
    if (spray_->showsSprayObject) ps.gameObject().SetActive(false);
    if (ps.isPlaying()) ps.Stop();
}

// Throws when neither the station nor its children have a collider.
void SprayStation::setCollider(bool on) {
    eng::Collider* c = gameObject().GetComponentInChildren<eng::Collider>();
    if (!c) throw std::runtime_error("no collider on the station or its children");
    c->setEnabled(on);
}
