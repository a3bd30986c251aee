#include "engine/ui/ScreenButtons.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenHit.h"
#include "engine/ui/UiCanvas.h"

namespace eng {

Button* PressScreenButtons(World& world) {
    const Pointer& p = world.pointer();
    if (!p.released || p.screenSize.x <= 0.0f || p.screenSize.y <= 0.0f) return nullptr;
    const glm::vec2 at = p.position / p.screenSize;
    const glm::vec2 from = p.pressPosition / p.screenSize;
    const UiCanvas canvas = UiCanvas::Of(p);
    // While a panel is shown only its own buttons answer; nothing beneath it takes the press.
    bool panelShown = false;
    for (const auto& o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (const Image* img = o->GetComponent<Image>(); img && img->panel && img->enabled()) {
            panelShown = true;
            break;
        }
    }
    Button* hit = nullptr;
    for (const auto& o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            auto* b = dynamic_cast<Button*>(c.get());
            if (!b || !b->enabled()) continue;
            // Pressed and released on it: a button flying in under a held pointer is not clicked.
            const bool inPanel = ShownPanelOf(*o) != nullptr;
            if (panelShown && !inPanel) continue;
            const ScreenRect r = canvas.place({b->screenMin, b->screenMax}, inPanel);
            if (!r.contains(at) || !r.contains(from)) continue;
            hit = b;
        }
    }
    if (hit && !hit->Press()) return nullptr;
    return hit;
}

}  // namespace eng
