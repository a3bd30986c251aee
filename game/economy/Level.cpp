#include "game/economy/Level.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

void Level::Awake() {
    eng::PreferenceStore& prefs = world().prefs();
    // Only an exact match wraps: with 3 levels a stored 3 becomes 0.
    if (prefs.GetInt(kLevelsKey, 0) == static_cast<int>(_levels.size())) {
        prefs.SetInt(kLevelsKey, 0);
    }
}

void Level::Update() {
    timer += static_cast<float>(world().time().deltaTime) * loading_speed_decelerater;
    // Clamping lets the equality hold for every timer of 1 or more.
    if (std::clamp(timer, 0.0f, 1.0f) == 1.0f) tapScreen_button->SetActive(true);
}
