#include "game/input/InputComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/input/InputController.h"

void RegisterInputComponents(eng::ComponentRegistry& r) {
    r.add<InputController>("InputController")
        .field("speedModifierConstant", &InputController::speedModifierConstant)
        .field("speedChange", &InputController::speedChange);
}
