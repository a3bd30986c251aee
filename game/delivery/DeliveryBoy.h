#pragma once
// Placeholder until the delivery boy lands.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class DeliveryBoy : public eng::Component {
  public:
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::GameObject> jumpPoint;
    bool isReaced = false;
    void ApplyAnimation(bool check) { animator->SetBool("move", check); }
};
