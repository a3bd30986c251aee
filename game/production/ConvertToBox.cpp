/*
 * Passes each entering collider to BoxEnteringPizza and counts work only when that returns true.
 */
#include "game/production/ConvertToBox.h"

#include "game/production/TriggerStation.h"

void ConvertToBox::OnTriggerEnter(eng::Collider& other) {
    if (BoxEnteringPizza(other)) countWork();
}
