#include "game/economy/UnlockMainMachine.h"

#include "game/economy/SaveData.h"

void UnlockMainMachine::Start() {
    SaveData::Instance->AssemblyUnlocked(_Assembly);
}
