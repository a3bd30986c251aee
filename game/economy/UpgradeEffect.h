#pragma once
// Bobs its object to draw the eye: up 10 units and back, a second each way, for as long as it
// is shown, starting a quarter second after each showing.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/tween/TweenManager.h"

class UpgradeEffect : public eng::Component {
  public:
    glm::vec3 startingPosition{0.0f};
    glm::vec3 EndingPosition{0.0f};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    eng::Tween bob_;
};
