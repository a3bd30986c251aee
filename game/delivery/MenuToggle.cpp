/*
 * Keeps a panel's open state solely in its object's active flag, which Open and Close change and
 * announce, while Update watches for pointer releases outside the panel.
 */
#include "game/delivery/MenuToggle.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenHit.h"
#include "engine/ui/UiCanvas.h"

void MenuToggle::Start() {
    button->AddListener(eng::Callback::member<&MenuToggle::Toggle>(this));
    if (eng::Button* close = closeButton.tryGet()) {
        close->AddListener(eng::Callback::member<&MenuToggle::Close>(this));
    }
}

void MenuToggle::Update() {
    // The flag is cleared as it is read, so opening skips the outside test for one Update only.
    if (std::exchange(justOpened_, false)) return;
    const eng::Pointer& p = world().pointer();
    if (!p.released || !menu->activeSelf() || p.screenSize.x <= 0.0f || p.screenSize.y <= 0.0f) {
        return;
    }
    // A share of the screen: (480, 270) on 1920 by 1080 gives (0.25, 0.25). The size test above
    // keeps this from dividing by zero.
    const glm::vec2 at = p.position / p.screenSize;
    const eng::Image* panel = menu->GetComponent<eng::Image>();
    if (!panel) return;
    if (!eng::UiCanvas::Of(p).place(eng::ImageScreenRect(*panel), true).contains(at)) Close();
}

void MenuToggle::Toggle() {
    if (menu->activeSelf()) {
        Close();
    } else {
        Open();
    }
}

void MenuToggle::Open() {
    if (menu->activeSelf()) return;
    menu->SetActive(true);
    justOpened_ = true;
    opened.Invoke();
}

void MenuToggle::Close() {
    // `closed` fires only on a real change, however many controls ask.
    if (!menu->activeSelf()) return;
    menu->SetActive(false);
    closed.Invoke();
}
