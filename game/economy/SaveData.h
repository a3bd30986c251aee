#pragma once
// Owner of the machine and line progress keys.
#include <string>

#include "engine/core/Component.h"
#include "game/economy/MachineType.h"
#include "game/production/Assemblies.h"

class SaveData : public eng::Component {
  public:
    static inline eng::Ref<SaveData> Instance;

    void Awake() override { Instance = this; }

    // The machine's pizza-skip value under "<line><kind>"; 0 when none is saved.
    int GetUnlockMachine(Assemblies assembly, MachineType machineType) const;
    void UnlockMachine(Assemblies assembly, MachineType machineType, int value);

    // The line's speed level under "<line>Speed"; 0 when none is saved.
    int GetAssemblyUnlockSpeed(Assemblies assembly) const;
    void AssemblyUnlockSpeed(Assemblies assembly, int value);

    // Keys are built once: the revenue and the stations read them every frame.
    static const std::string& SpeedKey(Assemblies assembly);
    static const std::string& MachineKey(Assemblies assembly, MachineType machineType);
    static const std::string& MachineUnlockedKey(Assemblies assembly, MachineType machineType);
};
