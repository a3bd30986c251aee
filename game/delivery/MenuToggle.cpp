#include "game/delivery/MenuToggle.h"

void MenuToggle::Start() {
    button->AddListener(eng::Callback::member<&MenuToggle::Toggle>(this));
}

void MenuToggle::Toggle() {
    eng::GameObject& m = *menu;
    m.SetActive(!m.activeSelf());
}
