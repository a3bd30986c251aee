#include "game/economy/SaveData.h"

#include <array>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

constexpr std::size_t kLines = 4;
constexpr std::size_t kKinds = eng::EnumNames<MachineType>::names.size();

using KeyTable = std::array<std::array<std::string, kKinds>, kLines>;

KeyTable makeMachineKeys(std::string_view suffix) {
    KeyTable keys;
    for (std::size_t l = 0; l < kLines; ++l) {
        for (std::size_t k = 0; k < kKinds; ++k) {
            keys[l][k] = std::string(eng::EnumNames<Assemblies>::names[l]) +
                         std::string(eng::EnumNames<MachineType>::names[k]) + std::string(suffix);
        }
    }
    return keys;
}

const std::string& lookup(const KeyTable& keys, Assemblies assembly, MachineType machineType) {
    return keys.at(static_cast<std::size_t>(assembly)).at(static_cast<std::size_t>(machineType));
}

}  // namespace

const std::string& SaveData::SpeedKey(Assemblies assembly) {
    static const std::array<std::string, 4> keys{"Assembly1Speed", "Assembly2Speed",
                                                 "Assembly3Speed", "Assembly4Speed"};
    return keys.at(static_cast<std::size_t>(assembly));
}

const std::string& SaveData::MachineKey(Assemblies assembly, MachineType machineType) {
    static const KeyTable keys = makeMachineKeys("");
    return lookup(keys, assembly, machineType);
}

const std::string& SaveData::MachineUnlockedKey(Assemblies assembly, MachineType machineType) {
    static const KeyTable keys = makeMachineKeys("Unlocked");
    return lookup(keys, assembly, machineType);
}

int SaveData::GetUnlockMachine(Assemblies assembly, MachineType machineType) const {
    return world().prefs().GetInt(MachineKey(assembly, machineType), 0);
}

void SaveData::UnlockMachine(Assemblies assembly, MachineType machineType, int value) {
    world().prefs().SetInt(MachineKey(assembly, machineType), value);
}

int SaveData::GetAssemblyUnlockSpeed(Assemblies assembly) const {
    return world().prefs().GetInt(SpeedKey(assembly), 0);
}

void SaveData::AssemblyUnlockSpeed(Assemblies assembly, int value) {
    world().prefs().SetInt(SpeedKey(assembly), value);
}
