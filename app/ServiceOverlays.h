#pragma once
// The window client's immediate-mode GUI for the services: the rewarded video overlay, the ad
// SDK's debugging screen, the frame-rate label and the log console. Only state is read here;
// the rules live in the components and the SDK, which run the same headless.
#include "engine/core/Object.h"

namespace eng {
class World;
}
namespace sdk {
class Sdks;
}
class FPSLabel;
class LogConsole;

class ServiceOverlays {
  public:
    // Call between Window::beginFrame and the end of the frame.
    void Draw(eng::World& world, sdk::Sdks& sdks);

  private:
    void findOverlays(eng::World& world);
    void drawVideo(sdk::Sdks& sdks);
    void drawDebugger(sdk::Sdks& sdks);
    void drawFpsLabel(FPSLabel& label);
    void drawConsole(const LogConsole& console);
    eng::Ref<FPSLabel> label_;
    eng::Ref<LogConsole> console_;
    int framesToSearch_ = 0;
};
