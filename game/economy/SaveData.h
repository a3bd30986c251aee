#pragma once
// Owner of the machine and line progress keys, and the restore pass that switches the factory's
// machines, buttons and lines on or off from them when the game scene is created.
// - The restore runs in Awake: the scene's objects all exist, and none has started, so a machine
//   kept locked never starts, registers or writes its keys.
// - A scene with no lockable lines leaves mainMachines and UnlockButtons both empty; any other
//   length below three makes the line pass fail with a logged error.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/economy/MachineSaver.h"
#include "game/economy/MachineType.h"
#include "game/production/Assemblies.h"

class SaveData : public eng::Component {
  public:
    static inline eng::Ref<SaveData> Instance;
    // Stored values are read into these ranges (clamped, logged once, stored clamped): a
    // station serves at most every 99th pizza; the line upgrade button sells two levels.
    static constexpr int kMaxPizzaSkip = 99;
    static constexpr int kMaxLineSpeedLevel = 2;

    std::vector<MachineSaver> machineSavers;
    std::vector<eng::Ref<eng::GameObject>> mainMachines;   // lines 2, 3 and 4
    std::vector<eng::Ref<eng::GameObject>> UnlockButtons;  // lines 2, 3 and 4

    void Awake() override;

    // The machine's pizza-skip value under "<line><kind>"; 0 when none is saved.
    int GetUnlockMachine(Assemblies assembly, MachineType machineType) const;
    void UnlockMachine(Assemblies assembly, MachineType machineType, int value);

    // The line's unlocked flag under "<line>Unlocked".
    int GetAssemblyUnlocked(Assemblies assembly) const;
    void AssemblyUnlocked(Assemblies assembly);

    // The line's speed level under "<line>Speed"; 0 when none is saved.
    int GetAssemblyUnlockSpeed(Assemblies assembly) const;
    void AssemblyUnlockSpeed(Assemblies assembly, int value);

    // Keys are built once: the revenue and the stations read them every frame.
    static const std::string& SpeedKey(Assemblies assembly);
    static const std::string& LineUnlockedKey(Assemblies assembly);
    static const std::string& MachineKey(Assemblies assembly, MachineType machineType);
    static const std::string& MachineUnlockedKey(Assemblies assembly, MachineType machineType);

  private:
    void Initializa();
    void restoreMachine(const MachineSaver& saver);
    void restoreLines();
};
