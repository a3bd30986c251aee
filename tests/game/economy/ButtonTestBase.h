#pragma once
// The button fixture scene beside a running service manager, so that buttons can ask for a
// rewarded video for real: `videoReady` says whether the stand-in network has one loaded.
#include "engine/graphics/SpriteRenderer.h"
#include "fixtures/ButtonFixture.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/CoinManager.h"
#include "game/services/ServicesFixture.h"

class ButtonTest : public fixtures::ServicesTest {
  protected:
    void load(const fixtures::ButtonSetup& setup, bool videoReady) {
        writeIds(fixtures::Ids({fixtures::IdRecord("Android", "a")}));
        start();
        steps(seconds(settings.ads.loadLatency) + 2);
        if (!videoReady) sdks().ads.SetMode(sdk::AdsMode::Off);
        gw.load(fixtures::ButtonScene(setup));
        gw.steps(1);
    }
    double balance() const { return CoinManager::instance->balance(); }
    float touchSpeed() const { return CoinGenerationSpeed::Instance->touchSpeed; }
    eng::TextureId look(const char* path) {
        return gw.component<eng::SpriteRenderer>(path).sprite.texture;
    }
    bool on(const char* path) { return gw.object(path).activeInHierarchy(); }
};
