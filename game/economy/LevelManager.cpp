#include "game/economy/LevelManager.h"

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/Level.h"

void LevelManager::press_To_Restart_Level() {
    world().LoadScene(kStartSceneIndex);
}

void LevelManager::press_To_Next_Level() {
    eng::PreferenceStore& prefs = world().prefs();
    prefs.SetInt(Level::kLevelsKey, prefs.GetInt(Level::kLevelsKey, 0) + 1);
    world().LoadScene(kStartSceneIndex);
}
