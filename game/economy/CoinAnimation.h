#pragma once
// The reward burst on the screen overlay: the coins spring out from coinsStartingPoint,
// scatter for 0.3 s, then fly one by one to the balance label; when the last one lands the
// caller's callback runs and the shine behind the label pulses once.
// - Positions are overlay canvas pixels (engine/ui/Image.h); the coins fly to the transform of
//   totalCoinsText, which sits on the label's screen point.
// - Each burst keeps its own callback and landing count, so a burst started while another
//   flies does not cut the first one's callback off.
// - With no coins no burst is kept and the callback never runs.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"

class CoinAnimation : public eng::Component {
  public:
    eng::Ref<eng::Label> totalCoinsText;
    std::vector<eng::Ref<eng::GameObject>> coinsObject;
    eng::Ref<eng::GameObject> shineTransform;
    eng::Ref<eng::GameObject> coinsStartingPoint;
    glm::vec3 shineScale{1.2f, 1.2f, 1.2f};

    void AnimateCash(eng::Callback callBackAction = {});

  private:
    struct Burst {
        eng::Callback callBackAction;
        int landed = 0;
        bool inUse = false;
    };

    int claimBurst(eng::Callback callBackAction);
    void FlyToBalance(int burst);
    void CoinLanded(int burst, int coin);
    void Shine();

    std::vector<Burst> bursts_;  // slots are reused: as many as bursts ever flew at once
};
