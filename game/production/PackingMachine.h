#pragma once
// The packing station at the end of a line; boxes like ConvertToBox.
#include "engine/core/Component.h"
#include "game/production/StationStats.h"

class PackingMachine : public eng::Component, public StationStats {
  public:
    void OnTriggerEnter(eng::Collider& other) override;
};
