#pragma once
// Start-up time: logs, once each, when the first frame and the first frame of the game scene
// have ended, in milliseconds since the process started and as a CLOCK_MONOTONIC stamp, so
// that a launcher can measure from before the exec (bench/ does).
#include "engine/core/World.h"

class StartupClock {
  public:
    // Around each frame of the run (headless or window).
    void FrameStarting(const eng::World& world) { gameSceneAtStart_ = world.activeScene() == 1; }
    void FrameEnded();
    // Window client: after each frame that drew its GUI (the first frame may show only the
    // screen's backdrop); logs the first such frame's end once.
    void WholeFrameEnded();

  private:
    bool gameSceneAtStart_ = false;
    bool firstDone_ = false;
    bool gameDone_ = false;
    bool wholeDone_ = false;
};
