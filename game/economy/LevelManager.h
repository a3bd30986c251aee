#pragma once
// Handlers of the restart and next-level controls: both go back to the start scene, whose
// loading bar brings the game scene again.
#include "engine/core/Component.h"

class LevelManager : public eng::Component {
  public:
    static constexpr int kStartSceneIndex = 0;

    void press_To_Restart_Level();
    void press_To_Next_Level();
};
