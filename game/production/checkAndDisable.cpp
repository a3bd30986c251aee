/*
 * Adds a tenth per frame and logs the sum for pizzas only; a collider without a Pizza is ignored.
 */
#include "game/production/checkAndDisable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/production/Pizza.h"

void checkAndDisable::Update() {
    timer += 0.1f;
}

void checkAndDisable::OnTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().GetComponent<Pizza>()) return;
    eng::Log::info("{}", timer);
}
