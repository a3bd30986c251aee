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
    // Call between Window::beginFrame and the end of the frame. frameFigures: a line shown under
    // the frame-rate label (draw calls, phase times), or null.
    void Draw(eng::World& world, sdk::Sdks& sdks, const char* frameFigures = nullptr);

  private:
    void findOverlays(eng::World& world);
    void drawVideo(sdk::Sdks& sdks);
    void drawDebugger(sdk::Sdks& sdks);
    void drawFpsLabel(FPSLabel& label, const char* frameFigures);
    void drawConsole(const LogConsole& console);
    eng::Ref<FPSLabel> label_;
    eng::Ref<LogConsole> console_;
    int framesToSearch_ = 0;
};
