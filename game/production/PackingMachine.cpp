/*
 * Counts work only for a collider that BoxEnteringPizza accepts.
 */
#include "game/production/PackingMachine.h"

#include "game/production/TriggerStation.h"

void PackingMachine::OnTriggerEnter(eng::Collider& other) {
    if (BoxEnteringPizza(other)) countWork();
}
