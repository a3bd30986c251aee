#pragma once
// A screen button that opens and closes a menu panel (shows or hides its object). The panel
// also closes from its close control and from a press released anywhere outside it; `opened`
// and `closed` tell the rest of the screen (the camera stops swiping while it is open).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/Button.h"

class MenuToggle : public eng::Component {
  public:
    eng::Ref<eng::Button> button;
    eng::Ref<eng::GameObject> menu;
    eng::Ref<eng::Button> closeButton;  // optional
    eng::SceneEvent opened;
    eng::SceneEvent closed;

    void Start() override;
    void Update() override;
    void Toggle();
    void Open();
    void Close();

  private:
    // The release that opened it is not one outside it.
    bool justOpened_ = false;
};
