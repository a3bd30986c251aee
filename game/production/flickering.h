#pragma once
// Makes the light on its object waver within a fifth of its start intensity either way.
#include "engine/core/Component.h"

class flickering : public eng::Component {
  public:
    float intensity = 0.0f;
    float t = 0.0f;

    void Start() override;
    void Update() override;
};
