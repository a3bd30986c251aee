/*
 * Places the camera's object at a position along its track; setPathPosition needs a track, which
 * Awake checks for first.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/core/GameObject.h"

namespace eng {

void VirtualCamera::Awake() {
    if (track) setPathPosition(pathPosition);
}

void VirtualCamera::setPathPosition(float units) {
    pathPosition = units;
    transform().setPosition(track->EvaluatePosition(units));
}

}  // namespace eng
