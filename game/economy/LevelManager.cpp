/*
 * Answers two button presses by loading the start scene, the next-level one after raising the
 * stored level counter.
 */
#include "game/economy/LevelManager.h"

#include <limits>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/economy/Level.h"

void LevelManager::press_To_Restart_Level() {
    world().LoadScene(kStartSceneIndex);
}

void LevelManager::press_To_Next_Level() {
    eng::PreferenceStore& prefs = world().prefs();
    // Read into range first: one past INT_MAX would overflow.
    const int level =
        prefs.GetIntInRange(Level::kLevelsKey, 0, std::numeric_limits<int>::max() - 1);
    // The count may reach the number of levels here; Level::Awake sets it back to 0.
    prefs.SetInt(Level::kLevelsKey, level + 1);
    world().LoadScene(kStartSceneIndex);
}
