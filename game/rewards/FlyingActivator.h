#pragma once
// One booster's wake-up: woken (shown) by the BoosterManager, it waits maxTime seconds, then
// shows its flying button when a rewarded video is ready and hides itself.
// - While the boosts rest after a watched video it waits for the rest to end.
// - No video ready: no button; the manager's interval starts again, so the rotation goes on.
// - SetBoosterPoints plans the button's next flight, alternating its direction.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class FlyingActivator : public eng::Component {
  public:
    bool canLoadInterstitial = false;
    float currentTime = 0.0f;
    float maxTime = 2.0f;
    eng::Ref<eng::GameObject> flyingrewardButton;
    int switchPos = 0;

    void Update() override;

    void ActiveButton();
    // False when no points were free: the button has nowhere to fly.
    bool SetBoosterPoints();
    void ResetTimer();
};
