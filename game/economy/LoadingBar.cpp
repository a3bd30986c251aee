#include "game/economy/LoadingBar.h"

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

void LoadingBar::Start() {
    image = GetComponent<eng::Image>();
}

void LoadingBar::Update() {
    if (_loadingComplete) return;
    if (timer >= 1.0f) {
        _loadingComplete = true;
        // The service manager may have asked for the game scene already; one load serves both.
        world().LoadScene(kGameSceneIndex);
    }
    std::uniform_real_distribution<float> pace(0.25f, 2.0f);
    timer += static_cast<float>(world().time().deltaTime) * pace(world().random());
    image->fillAmount = timer;
}
