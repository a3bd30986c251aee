#include "game/economy/SaveData.h"

#include <array>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateButton.h"
#include "game/production/IInteractable.h"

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

const std::string& SaveData::LineUnlockedKey(Assemblies assembly) {
    static const std::array<std::string, 4> keys{"Assembly1Unlocked", "Assembly2Unlocked",
                                                 "Assembly3Unlocked", "Assembly4Unlocked"};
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
    return world().prefs().GetIntInRange(MachineKey(assembly, machineType), 0, kMaxPizzaSkip);
}

void SaveData::UnlockMachine(Assemblies assembly, MachineType machineType, int value) {
    world().prefs().SetInt(MachineKey(assembly, machineType), value);
}

int SaveData::GetAssemblyUnlockSpeed(Assemblies assembly) const {
    return world().prefs().GetIntInRange(SpeedKey(assembly), 0, kMaxLineSpeedLevel);
}

void SaveData::AssemblyUnlockSpeed(Assemblies assembly, int value) {
    world().prefs().SetInt(SpeedKey(assembly), value);
}

int SaveData::GetAssemblyUnlocked(Assemblies assembly) const {
    return world().prefs().GetInt(LineUnlockedKey(assembly), 0);
}

void SaveData::AssemblyUnlocked(Assemblies assembly) {
    world().prefs().SetInt(LineUnlockedKey(assembly), 1);
}

void SaveData::Awake() {
    if (!Instance) Instance = this;
    Initializa();
}

void SaveData::Initializa() {
    for (const MachineSaver& saver : machineSavers) restoreMachine(saver);
    restoreLines();
}

void SaveData::restoreMachine(const MachineSaver& saver) {
    const int L = GetAssemblyUnlockSpeed(saver.assembly);
    const int V = GetUnlockMachine(saver.assembly, saver.machineType);
    // Once the line has been sped up, locked machines carry a raised pizza-skip too, so only
    // the flag proves an unlock.
    const bool unlocked =
        L != 0
            ? world().prefs().GetInt(MachineUnlockedKey(saver.assembly, saver.machineType), 0) != 0
            : V != 0;
    eng::GameObject& machine = *saver.machine;
    UnlockButton& unlockButton = *saver.unlockButton;
    UpdateButton* updateButton = saver.updateButton.tryGet();
    IInteractable* station = machine.GetComponent<IInteractable>();
    if (unlocked) {
        if (updateButton) {
            updateButton->counter = L - V + 3;
            updateButton->updateText();
            // At the fastest it shows as bought out.
            updateButton->gameObject().SetActive(true);
        }
        if (station) station->SkipPizzas(V);
        machine.SetActive(true);
        unlockButton.gameObject().SetActive(false);
    } else if (L != 0) {
        if (updateButton) {
            updateButton->counter = 0;
            updateButton->updateText();
            updateButton->gameObject().SetActive(false);
        }
        if (station) station->SkipPizzas(V);
        machine.SetActive(false);
        unlockButton.gameObject().SetActive(true);
    } else {
        unlockButton.gameObject().SetActive(true);
        machine.SetActive(false);
        if (updateButton) updateButton->gameObject().SetActive(false);
    }
}

void SaveData::restoreLines() {
    if (mainMachines.empty() && UnlockButtons.empty()) return;
    const int U2 = GetAssemblyUnlocked(Assemblies::Assembly2);
    const int U3 = GetAssemblyUnlocked(Assemblies::Assembly3);
    const int U4 = GetAssemblyUnlocked(Assemblies::Assembly4);
    mainMachines.at(0)->SetActive(U2 != 0);
    UnlockButtons.at(0)->SetActive(U2 == 0);
    mainMachines.at(1)->SetActive(U3 != 0);
    UnlockButtons.at(1)->SetActive(U3 == 0);
    mainMachines.at(2)->SetActive(U4 != 0);
    UnlockButtons.at(2)->SetActive(U4 == 0);
    // Lines are offered strictly in order.
    if (U2 == 0) {
        mainMachines[1]->SetActive(false);
        UnlockButtons[1]->SetActive(false);
        mainMachines[2]->SetActive(false);
        UnlockButtons[2]->SetActive(false);
    }
    if (U3 == 0) {
        mainMachines[2]->SetActive(false);
        UnlockButtons[2]->SetActive(false);
    }
}
