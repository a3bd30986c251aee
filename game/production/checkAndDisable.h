#pragma once
// A developer aid: a timer that grows by 0.1 every frame (not every second), written to the log
// whenever a pizza enters its object's trigger.
#include "engine/core/Component.h"

class checkAndDisable : public eng::Component {
  public:
    float timer = 0.0f;

    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
};
