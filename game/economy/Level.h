#pragma once
// The level counter under "Levels": wraps to 0 after the last level, and shows the tap-to-start
// control once its timer has run.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Level : public eng::Component {
  public:
    static constexpr const char* kLevelsKey = "Levels";

    std::vector<eng::Ref<eng::GameObject>> _levels;
    eng::Ref<eng::GameObject> tapScreen_button;
    float timer = 0.0f;
    float loading_speed_decelerater = 1.0f;

    void Awake() override;
    void Update() override;
};
