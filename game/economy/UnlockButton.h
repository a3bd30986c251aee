#pragma once
// An in-world machine unlock button; its object is hidden once its machine is unlocked.
#include "engine/core/Component.h"

class UnlockButton : public eng::Component {
  public:
    float Price = 0.0f;
};
