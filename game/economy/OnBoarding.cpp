#include "game/economy/OnBoarding.h"

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/SaveData.h"

void OnBoarding::Update() {
    if (firstUnlocked_.key().empty())
        firstUnlocked_ =
            eng::PrefSlot(SaveData::MachineUnlockedKey(Assemblies::Assembly1, MachineType::Dough));
    const int unlocked = firstUnlocked_.Int(world().prefs(), 0);
    onBoardHands.at(0)->SetActive(unlocked == 0);
    const SaveData& save = *SaveData::Instance;
    // Once line 2 is open the player knows the badges, and line 2's own crowd the hint's spot.
    const bool firstUpgradeDue =
        save.GetUnlockMachine(Assemblies::Assembly1, MachineType::Dough) == 3 &&
        save.GetAssemblyUnlockSpeed(Assemblies::Assembly1) == 0 &&
        save.GetAssemblyUnlocked(Assemblies::Assembly2) == 0;
    onBoardHands.at(1)->SetActive(firstUpgradeDue);
}
