#pragma once
// A virtual camera: a pose the scene's camera can take. Of the active, enabled virtual cameras
// the one with the highest priority is live (CameraBrain); on a tie the one listed first.
// - With a track set (a tracked-dolly body), the camera's object sits on the track at
//   pathPosition: setPathPosition moves it at once, and Awake puts it at its starting position.
// - Its rotation is its object's own; the track only carries it. The track's object must not
//   sit under the camera's (it would move with it).
#include "engine/camera/SmoothPath.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class VirtualCamera : public Component {
  public:
    int priority = 10;
    Ref<SmoothPath> track;      // null: the camera stays where its object is
    float pathPosition = 0.0f;  // in the track's position units

    void Awake() override;
    void setPathPosition(float units);
    bool hasDolly() const { return static_cast<bool>(track); }
};

}  // namespace eng
