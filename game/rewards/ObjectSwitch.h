#pragma once
// Shows or hides one object from a scene event (an action button's countdown label on its
// ActionStart and ActionEnd, say); `other`, when set, takes the opposite state (the button's
// hint, which the countdown replaces).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ObjectSwitch : public eng::Component {
  public:
    eng::Ref<eng::GameObject> target;
    eng::Ref<eng::GameObject> other;

    void Show() { set(true); }
    void Hide() { set(false); }

  private:
    void set(bool on) {
        target->SetActive(on);
        if (eng::GameObject* o = other.tryGet()) o->SetActive(!on);
    }
};
