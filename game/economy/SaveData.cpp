#include "game/economy/SaveData.h"

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

#include <array>
#include <stdexcept>

const std::string& SaveData::SpeedKey(Assemblies assembly) {
    static const std::array<std::string, 4> keys{"Assembly1Speed", "Assembly2Speed",
                                                 "Assembly3Speed", "Assembly4Speed"};
    return keys.at(static_cast<std::size_t>(assembly));
}

int SaveData::GetAssemblyUnlockSpeed(Assemblies assembly) const {
    return world().prefs().GetInt(SpeedKey(assembly), 0);
}

void SaveData::AssemblyUnlockSpeed(Assemblies assembly, int value) {
    world().prefs().SetInt(SpeedKey(assembly), value);
}
