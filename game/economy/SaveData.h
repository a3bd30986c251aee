#pragma once
// Owner of the machine and line progress keys, and the restore pass that switches the factory's
// machines, buttons and lines on or off from them when the game scene is created.
// - The restore runs in Awake: the scene's objects all exist, and none has started, so a machine
//   kept locked never starts, registers or writes its keys.
// - A scene with no lockable lines leaves mainMachines and UnlockButtons both empty; any other
//   length below three makes the line pass fail with a logged error.
// - A machine whose stored state cannot be restored (an unlock without a pizza-skip, a level its
//   upgrade button cannot show, anything that throws) stays locked, with one log line; the
//   other machines are restored as stored.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PrefSlot.h"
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

    // The points of a line's pool of pizzas under "PizzaPoints<line>": one text, the points
    // in pool order separated by commas. Read into points (missing entries 0); a text that does
    // not read back, or a value outside 0..kMaxPizzaPoints, is mended, logged once and stored.
    static constexpr std::int32_t kMaxPizzaPoints = 100000000;
    void GetPizzaPoints(Assemblies assembly, std::vector<std::int32_t>& points) const;
    // text is the caller's buffer, reused so a store allocates nothing once it has grown.
    void StorePizzaPoints(Assemblies assembly, const std::vector<std::int32_t>& points,
                          std::string& text);

    // Keys are built once: the revenue and the stations read them every frame.
    static const std::string& SpeedKey(Assemblies assembly);
    static const std::string& LineUnlockedKey(Assemblies assembly);
    static const std::string& PizzaPointsKey(Assemblies assembly);
    static const std::string& MachineKey(Assemblies assembly, MachineType machineType);
    static const std::string& MachineUnlockedKey(Assemblies assembly, MachineType machineType);

  private:
    // The keys read every frame (the revenue, the stations, the buttons), each in its slot.
    static constexpr std::size_t kLines = 4;
    static constexpr std::size_t kKinds = eng::EnumNames<MachineType>::names.size();
    mutable std::array<eng::PrefSlot, kLines> speedSlots_, lineSlots_;
    std::array<eng::PrefSlot, kLines> pointsSlots_;  // written with every trip
    mutable std::array<std::array<eng::PrefSlot, kKinds>, kLines> machineSlots_;
    eng::PrefSlot& machineSlot(Assemblies assembly, MachineType machineType) const;

    void Initializa();
    void restoreMachine(const MachineSaver& saver);
    void restoreLocked(const MachineSaver& saver);
    void restoreLines();
};
