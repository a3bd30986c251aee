#pragma once
// In the start scene: loads the game scene once the first frame has run.
#include "engine/core/Component.h"

class StartSceneLoader : public eng::Component {
  public:
    int gameSceneIndex = 1;
    void Start() override;
};
