#include "engine/ui/ScreenButtons.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace eng {

Button* PressScreenButtons(World& world) {
    const Pointer& p = world.pointer();
    if (!p.released || p.screenSize.x <= 0.0f || p.screenSize.y <= 0.0f) return nullptr;
    const glm::vec2 at = p.position / p.screenSize;
    Button* hit = nullptr;
    for (const auto& o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            auto* b = dynamic_cast<Button*>(c.get());
            if (!b || !b->enabled()) continue;
            if (at.x >= b->screenMin.x && at.x <= b->screenMax.x && at.y >= b->screenMin.y &&
                at.y <= b->screenMax.y) {
                hit = b;
            }
        }
    }
    if (hit && !hit->Press()) return nullptr;
    return hit;
}

}  // namespace eng
