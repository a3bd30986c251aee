/*
 * Rectangles, labels and world quads reach the render list in different coordinates, and each kind
 * is converted here to window pixels with y running down. It reads the list as it was filled for
 * drawing, and asks the renderer for label sizes. Entries come out grouped by kind, in list order.
 */
#include "app/client/ScreenRects.h"

// Only a build with the renderer draws anything to measure.
#ifdef SLICEWORK_HAS_WINDOW

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"

namespace {

// The source must point to a GameObject, as the cast is unchecked; null gives an empty path. The
// "modal" key is written only when true.
nlohmann::json Entry(const void* source, const char* kind, float x, float y, float w, float h,
                     bool modal) {
    nlohmann::json e{{"path", source ? static_cast<const eng::GameObject*>(source)->path() : ""},
                     {"kind", kind},
                     {"rect", {x, y, w, h}}};
    if (modal) e["modal"] = true;
    return e;
}

}  // namespace

nlohmann::json ScreenRects(const eng::World& world, const eng::RenderList& list,
                           const eng::Renderer& renderer, int widthPx, int heightPx) {
    const float W = static_cast<float>(widthPx), H = static_cast<float>(heightPx);
    nlohmann::json out = nlohmann::json::array();
    for (const eng::RectItem& r : list.rects) {
        // Sorted first, so swapped corners still give a positive size. With H = 1000, y from 0.8
        // to 0.9 gives top 100 and height 100.
        const glm::vec2 lo = glm::min(r.min, r.max), hi = glm::max(r.min, r.max);
        out.push_back(Entry(r.source, "rect", lo.x * W, (1.0f - hi.y) * H, (hi.x - lo.x) * W,
                            (hi.y - lo.y) * H, r.modal));
    }
    for (const eng::LabelItem& l : list.labels) {
        if (l.text.empty() || l.color.a <= 0.0f) continue;
        const glm::vec2 extent = renderer.labelExtent(l, H);
        if (extent.x <= 0.0f) continue;
        if (!eng::LabelShown(l, extent.x, W)) continue;
        const float x = eng::LabelLeftPx(l, extent.x, W);
        // The label's y is its vertical centre, hence the half height taken off.
        const float y = (1.0f - l.screen.y) * H - 0.5f * extent.y;
        nlohmann::json e = Entry(l.source, "label", x, y, extent.x, extent.y, l.modal);
        e["text"] = std::string(l.text);
        out.push_back(std::move(e));
    }
    const eng::Camera* cam = eng::Camera::main(world);
    // Without a camera the screen entries are still returned.
    if (!cam) return out;
    for (const eng::DrawItem& item : list.items) {
        if (!item.source) continue;
        // The unit quad in its x-z plane.
        const glm::vec3 centre(item.model[3]);
        // Columns 0 and 2 carry the quad's scaled x and z axes, so half of each, either way from
        // the centre, reaches a corner.
        const glm::vec3 ax(item.model[0]), az(item.model[2]);
        glm::vec2 lo(1e9f), hi(-1e9f);
        bool behind = false;
        for (const float sx : {-0.5f, 0.5f}) {
            for (const float sz : {-0.5f, 0.5f}) {
                const glm::vec3 p = cam->WorldToScreenPoint(centre + sx * ax + sz * az, {W, H});
                behind = behind || p.z <= 0.0f;
                lo = glm::min(lo, glm::vec2(p));
                hi = glm::max(hi, glm::vec2(p));
            }
        }
        // One corner at or behind the camera drops the whole badge, since its projection gives no
        // usable rectangle.
        if (behind) continue;
        out.push_back(Entry(item.source, "badge", lo.x, H - hi.y, hi.x - lo.x, hi.y - lo.y, false));
    }
    return out;
}

#endif  // SLICEWORK_HAS_WINDOW
