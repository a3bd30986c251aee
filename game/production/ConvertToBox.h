#pragma once
// A boxing trigger: whatever its stage, an entering pizza goes into its box.
#include "engine/core/Component.h"
#include "game/production/StationStats.h"

class ConvertToBox : public eng::Component, public StationStats {
  public:
    void OnTriggerEnter(eng::Collider& other) override;
};
