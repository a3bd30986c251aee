#pragma once
// The notice shown when a rewarded video was asked for and none was ready (RisingNotice says how
// it shows).
// - A screen label (not worldSpace) follows the object as canvas pixels, so the rise shows.
#include "game/presentation/RisingNotice.h"

class AdNotAvailableText : public RisingNotice {
  public:
    void OnEnable() override;
    void Update() override;
};
