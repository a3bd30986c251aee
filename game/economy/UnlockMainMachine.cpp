/*
 * Stores a line as unlocked when its object starts; the flag is read before it is written, so only
 * a first unlock is logged.
 */
#include "game/economy/UnlockMainMachine.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/economy/SaveData.h"

void UnlockMainMachine::Start() {
    SaveData& save = *SaveData::Instance;
    if (save.GetAssemblyUnlocked(_Assembly) == 0) {
        eng::Log::info("{} unlocked at {:.0f} s of play", AssembliesName(_Assembly),
                       world().time().time);
    }
    save.AssemblyUnlocked(_Assembly);
}
