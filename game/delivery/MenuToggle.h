#pragma once
// A screen button that opens and closes a menu panel (shows or hides its object).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

class MenuToggle : public eng::Component {
  public:
    eng::Ref<eng::Button> button;
    eng::Ref<eng::GameObject> menu;

    void Start() override;
    void Toggle();
};
