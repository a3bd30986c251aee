#pragma once
// Opens the debug overlays of test builds, once per run after the first scene's objects exist:
// the frame-rate label and the in-game log console, only when OnScreenLogs is on then.
namespace eng {
class World;
}

class LogsSetting {
  public:
    static void OnAfterSceneLoadRuntimeMethod(eng::World& world);
};

// What the application is asked to run at; -1 leaves the platform's own pace.
struct Application {
    static inline int targetFrameRate = -1;
};
