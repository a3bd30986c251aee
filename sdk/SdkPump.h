#pragma once
// The stand-in SDKs' hold on the engine: a component on a scene object of their own that
// survives scene loads and delivers their due events every frame, on the main thread.
#include "engine/core/Component.h"

namespace sdk {

class Sdks;

class SdkPump : public eng::Component {
  public:
    Sdks* sdks = nullptr;
    void Update() override;
};

}  // namespace sdk
