/*
 * Maps horizontal pointer movement to a path position on the live camera and, after setReset,
 * winds that camera back to 0. Update handles the drag before the glide, so on a frame with both
 * the glide subtracts from what the drag just wrote. Start picks entry 0 of virtualCameras, so the
 * list needs at least one entry.
 */
#include "game/input/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

void CameraController::Awake() {
    world().pointer().multiTouchEnabled = false;
    if (world().prefs().GetInt("Swipe", 0) != 0) SwipeToPlay->SetActive(false);
}

void CameraController::Start() {
    currentCameraInUse = VirtualCameraProperty{};
    changeCamera(0);
}

void CameraController::Update() {
    CameraMovement();
    ResetToStartingPosition();
}

void CameraController::changeCamera(int num) {
    // Nothing is demoted on the call from Start, which has just emptied currentCameraInUse.
    if (eng::VirtualCamera* old = currentCameraInUse.virtualCamera.tryGet()) {
        old->priority = kStandbyPriority;
    }
    currentCameraInUse = virtualCameras.at(static_cast<std::size_t>(num));
    currentCameraInUse.virtualCamera->priority = kLivePriority;
}

void CameraController::CameraMovement() {
    if (stopHorizontalMovement || !world().pointer().held) return;
    HorizontalMovement();
}

void CameraController::HorizontalMovement() {
    const float axis = world().pointer().axisMouseX;
    if (std::abs(axis) < kSwipeThreshold) return;
    // Dragging right moves back along the track: an axis of 5 takes 0.05 off the position.
    position = std::clamp(position - axis / 100.0f, 0.0f, currentCameraInUse.limit);
    // disableSwipe blocks no swipe; it makes the hint's routine start only once.
    if (!disableSwipe) {
        disableSwipe = true;
        world().StartRoutine(*this, DisableSwipeAfterSeconds());
    }
    currentCameraInUse.virtualCamera->setPathPosition(position);
}

void CameraController::ResetToStartingPosition() {
    if (!isReset) return;
    eng::VirtualCamera& cam = *currentCameraInUse.virtualCamera;
    // The glide covers one path unit a second, so 0.4 takes 0.4 s. The clamp lands on exactly 0,
    // which the equality test below relies on.
    const float p =
        std::clamp(cam.pathPosition - static_cast<float>(world().time().deltaTime), 0.0f, 1.0f);
    cam.setPathPosition(p);
    if (p == 0.0f || world().pointer().pressed) isReset = false;
}

eng::Routine CameraController::DisableSwipeAfterSeconds() {
    co_await eng::WaitForSeconds(kHintSeconds);
    SwipeToPlay->SetActive(false);
}

void CameraController::setReset() {
    isReset = true;
    position = 0.0f;
}

void CameraController::StopHorizontalMovementTrue() {
    stopHorizontalMovement = true;
}

void CameraController::StopHorizontalMovementfalse() {
    stopHorizontalMovement = false;
}
