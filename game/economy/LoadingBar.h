#pragma once
// The loading screen's bar: fills at a jittering pace, a little under a second in all, then
// starts loading the game scene, once per load of its scene.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

class LoadingBar : public eng::Component {
  public:
    static constexpr int kGameSceneIndex = 1;

    float timer = 0.0f;
    bool _loadingComplete = false;
    eng::Ref<eng::Image> image;

    void Start() override;
    void Update() override;
};
