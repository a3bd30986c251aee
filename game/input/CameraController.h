#pragma once
// Slides the view along the factory: a horizontal drag moves the live virtual camera along its
// dolly track, kept between the track's start and the camera's limit. Shows the swipe hint until
// the first swipe, glides back to the start on setReset, and ignores swipes while blocked (the
// screens that open over the factory block it through their events).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/input/VirtualCameraProperty.h"

class CameraController : public eng::Component {
  public:
    static constexpr int kLivePriority = 10;
    static constexpr int kStandbyPriority = 5;
    // Smallest "Mouse X" movement in a frame that counts as a swipe.
    static constexpr float kSwipeThreshold = 0.25f;
    static constexpr double kHintSeconds = 2.0;

    std::vector<VirtualCameraProperty> virtualCameras;
    eng::Ref<eng::GameObject> SwipeToPlay;
    VirtualCameraProperty currentCameraInUse;
    bool isReset = false;
    bool disableSwipe = false;
    float position = 0.0f;
    bool stopHorizontalMovement = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void setReset();
    void StopHorizontalMovementTrue();
    void StopHorizontalMovementfalse();
    void changeCamera(int num);

  private:
    void CameraMovement();
    void HorizontalMovement();
    void ResetToStartingPosition();
    eng::Routine DisableSwipeAfterSeconds();
};
