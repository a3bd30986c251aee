#pragma once
// Sits on the object of the scene's Camera and gives it the pose of the live virtual camera
// (VirtualCamera.h says which is live), every frame and at its Start.
// - It knows the virtual cameras that exist when it starts; ones made later are not seen.
// - Place its object after the components that move virtual cameras in Update, so the view of
//   a frame shows that frame's move.
// - Without a live virtual camera the camera keeps its pose.
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"

namespace eng {

class CameraBrain : public Component {
  public:
    void Start() override;
    void Update() override;
    // The live virtual camera, or null.
    VirtualCamera* live() const;

  private:
    void apply();
    std::vector<Ref<VirtualCamera>> cameras_;
};

}  // namespace eng
