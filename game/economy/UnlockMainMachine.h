#pragma once
// Marks a line's main object: the first time it is active, the line is stored as unlocked.
#include "engine/core/Component.h"
#include "game/production/Assemblies.h"

class UnlockMainMachine : public eng::Component {
  public:
    Assemblies _Assembly = Assemblies::Assembly2;

    void Start() override;
};
