/*
 * Gives the registry both input components under string names, with the fields and methods that
 * can be reached by name. The strings are separate from the C++ identifiers, so renaming a member
 * leaves its registered name as it was.
 */
#include "game/input/InputComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/input/CameraController.h"
#include "game/input/InputController.h"

void RegisterInputComponents(eng::ComponentRegistry& r) {
    r.add<InputController>("InputController")
        .field("speedModifierConstant", &InputController::speedModifierConstant)
        .field("speedChange", &InputController::speedChange);
    r.add<CameraController>("CameraController")
        .field("virtualCameras", &CameraController::virtualCameras)
        .field("SwipeToPlay", &CameraController::SwipeToPlay)
        .method("setReset", &CameraController::setReset)
        .method("StopHorizontalMovementTrue", &CameraController::StopHorizontalMovementTrue)
        .method("StopHorizontalMovementfalse", &CameraController::StopHorizontalMovementfalse);
}
