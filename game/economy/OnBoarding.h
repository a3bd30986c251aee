#pragma once
// First-run hints: hand 0 points at the first unlock until line 1's dough machine has started,
// hand 1 at that machine's first upgrade until it or line 1 is upgraded or line 2 opens. They
// follow the stored progress every frame and keep no state of their own.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PrefSlot.h"

class OnBoarding : public eng::Component {
  public:
    std::vector<eng::Ref<eng::GameObject>> onBoardHands;

    void Update() override;

  private:
    eng::PrefSlot firstUnlocked_;  // read every frame
};
