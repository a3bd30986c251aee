/*
 * Fills the one shared component registry: the engine's set first, then each game area through its
 * own Register function.
 */
#include "game/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineComponents.h"
#include "game/delivery/DeliveryComponents.h"
#include "game/economy/EconomyComponents.h"
#include "game/input/InputComponents.h"
#include "game/presentation/PresentationComponents.h"
#include "game/production/ProductionComponents.h"
#include "game/rewards/RewardsComponents.h"
#include "game/services/ServicesComponents.h"

void RegisterGameComponents() {
    eng::RegisterEngineComponents();
    auto& r = eng::ComponentRegistry::instance();
    // One name stands for the whole game set: once "Pizza" is registered, a repeated call leaves
    // before the groups are added again.
    if (r.find("Pizza")) return;
    RegisterProductionComponents(r);
    RegisterEconomyComponents(r);
    RegisterDeliveryComponents(r);
    RegisterInputComponents(r);
    RegisterPresentationComponents(r);
    RegisterServicesComponents(r);
    RegisterInputComponents(r);
    RegisterRewardsComponents(r);
}
