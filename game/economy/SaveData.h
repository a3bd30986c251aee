#pragma once
// Owner of the machine and line progress keys.
#include <string>

#include "engine/core/Component.h"
#include "game/production/Assemblies.h"

class SaveData : public eng::Component {
  public:
    static inline eng::Ref<SaveData> Instance;

    void Awake() override { Instance = this; }

    // The line's speed level under "<line>Speed"; 0 when none is saved.
    int GetAssemblyUnlockSpeed(Assemblies assembly) const;
    void AssemblyUnlockSpeed(Assemblies assembly, int value);

    // Built once: the revenue reads these every frame.
    static const std::string& SpeedKey(Assemblies assembly);
};
