/*
 * Turns an image's canvas layout into a normalised rect, finds the shown panel around an object,
 * and tells whether the pointer is over screen UI. The pointer test runs button and image rects
 * through UiCanvas, with the panel lookup choosing modal or ordinary scaling, so hits are tested
 * in window coordinates.
 */
#include "engine/ui/ScreenHit.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiCanvas.h"

namespace eng {

// The result is a share of the canvas, not of the window, so it still has to pass through
// UiCanvas::place. Fill trims from the right: on a 540 wide canvas, an unscaled image 108 wide
// centred at x 270 with fill 0.5 spans 0.4 to 0.5.
ScreenRect ImageScreenRect(const Image& image) {
    const Transform& t = image.transform();
    const glm::vec2 centre = glm::vec2(t.position()) / kCanvasSize;
    const glm::vec2 half = 0.5f * image.size * glm::vec2(t.lossyScale()) / kCanvasSize;
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const glm::vec2 min = centre - half;
    if (fill <= 0.0f) return ScreenRect{min, min};
    return ScreenRect{min, {min.x + 2.0f * half.x * fill, centre.y + half.y}};
}

// The walk starts at the object itself, so a panel is inside itself, and the nearest shown panel
// wins.
const GameObject* ShownPanelOf(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        const Image* img = g.GetComponent<Image>();
        if (img && img->panel && img->enabled() && g.activeInHierarchy()) return &g;
    }
    return nullptr;
}

bool AnyPanelShown(const World& world) {
    for (const auto& o : world.objects()) {
        if (o->destroyed()) continue;
        const Image* img = o->GetComponent<Image>();
        if (img && img->panel && img->enabled() && o->activeInHierarchy()) return true;
    }
    return false;
}

bool PointerOverScreenUi(const World& world) {
    const Pointer& p = const_cast<World&>(world).pointer();
    // Without a window size the divisions below would have no meaning.
    if (p.screenSize.x <= 0.0f || p.screenSize.y <= 0.0f) return false;
    const glm::vec2 at = p.position / p.screenSize;
    const UiCanvas canvas = UiCanvas::Of(p);
    for (const auto& o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* b = dynamic_cast<const Button*>(c.get())) {
                const ScreenRect r =
                    canvas.place({b->screenMin, b->screenMax}, ShownPanelOf(*o) != nullptr);
                if (r.contains(at)) return true;
            } else if (auto* img = dynamic_cast<const Image*>(c.get())) {
                // A shown panel takes every press: one outside it closes it, nothing behind.
                if (img->panel) return true;
                const ScreenRect r =
                    canvas.place(ImageScreenRect(*img), ShownPanelOf(*o) != nullptr);
                // contains() includes its edges, so an image with no fill would still be hit at
                // its single point without the first test.
                if (r.min != r.max && r.contains(at)) return true;
            }
        }
    }
    return false;
}

}  // namespace eng
