#pragma once
// The sauce station; the only station whose stuck-target watchdog runs.
#include "game/production/SprayStation.h"

class SauseMachine : public SprayStation {
  public:
    static const StationRules kRules;
    static const SprayRules kSpray;

    SauseMachine() : SprayStation(kRules, kSpray) {}

    void Update() override {
        Mechanics();
        ChangeTargetAfterTime();
    }
};
