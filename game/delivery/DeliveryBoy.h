#pragma once
// The figure that carries a load of boxes off the hub and comes back. The hub parents the load
// under him and sets "move"; his animator walks him off, calls SetDelivery at the far end, walks
// him back and calls BoyPresent when he stands ready again.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class DeliveryBoy : public eng::Component {
  public:
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::GameObject> jumpPoint;  // box i of a load goes to this point + (0, 10 i, 0)
    bool isReaced = false;

    void ApplyAnimation(bool check);
    // Animation events.
    void SetDelivery();
    void BoyPresent();
};
