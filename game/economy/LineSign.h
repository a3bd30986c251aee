#pragma once
// A sign where a line not yet open will offer its unlock: its name and price ("Line 3: $37M").
// Shown while the line is off and its unlock badge is not offered yet (the lines open in turn,
// each once the one before is complete); the badge takes its place when offered.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "game/economy/UnlockButton.h"

class LineSign : public eng::Component {
  public:
    eng::Ref<eng::GameObject> line;
    eng::Ref<UnlockButton> unlockButton;
    eng::Ref<eng::Label> text;
    int number = 2;  // the line's number as the player reads it

    void Start() override;
    void Update() override;

  private:
    bool shown_ = true;
};
