/*
 * Passes the boy's animation events on to the hub: SetDelivery clears the load, and BoyPresent
 * allows the next hand-over.
 */
#include "game/delivery/DeliveryBoy.h"

#include "game/delivery/Delivered.h"

void DeliveryBoy::ApplyAnimation(bool check) {
    animator->SetBool("move", check);
}

void DeliveryBoy::SetDelivery() {
    isReaced = true;
    animator->SetBool("move", false);
    Delivered::instance->HideDeliveredBoxes();
}

void DeliveryBoy::BoyPresent() {
    Delivered& hub = *Delivered::instance;
    hub.delievryStarted = false;
    hub.isBoyAvailable = true;
}
