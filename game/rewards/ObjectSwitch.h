#pragma once
// Shows or hides one object from a scene event (an action button's countdown label on its
// ActionStart and ActionEnd, say).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ObjectSwitch : public eng::Component {
  public:
    eng::Ref<eng::GameObject> target;

    void Show() { target->SetActive(true); }
    void Hide() { target->SetActive(false); }
};
