#include "engine/ui/UiCanvas.h"

#include <algorithm>

#include "engine/ui/Image.h"

namespace eng {
namespace {

// The canvas height a window must keep for the HUD's top and bottom rows to stay apart, the
// width its widest row (the achievement toast) needs, and the tallest panel's height, all in
// canvas pixels.
constexpr float kHudHeight = 700.0f;
constexpr float kHudWidth = 460.0f;
constexpr float kPanelHeight = 820.0f;
// A rect this share of the canvas wide or tall is a bar or backdrop: it spans the window.
constexpr float kSpanShare = 0.9f;

}  // namespace

UiCanvas::UiCanvas(glm::vec2 windowPx, float uiScale) : window_(windowPx) {
    if (window_.x <= 0.0f || window_.y <= 0.0f) window_ = kCanvasSize;
    const float user = std::clamp(uiScale, 0.5f, 3.0f);
    const float fromSmaller = std::min(window_.x, window_.y) / kCanvasSize.x;
    scale_ = std::min({user * fromSmaller, window_.y / kHudHeight, window_.x / kHudWidth});
    modalScale_ = std::min({scale_, window_.x / kCanvasSize.x, window_.y / kPanelHeight});
}

float UiCanvas::anchorOf(float centre, float modalOrSpan) {
    if (modalOrSpan > 0.0f) return 0.5f;
    if (centre < 1.0f / 3.0f) return 0.0f;
    if (centre > 2.0f / 3.0f) return 1.0f;
    return 0.5f;
}

// `at` (normalised canvas) on axis a, kept at the same canvas distance from `anchor`.
float UiCanvas::axis(float at, float anchor, int a, float s) const {
    const float fromAnchor = (at - anchor) * kCanvasSize[a] * s;
    return (anchor * window_[a] + fromAnchor) / window_[a];
}

ScreenRect UiCanvas::place(const ScreenRect& canvas, bool modal) const {
    const float s = scale(modal);
    ScreenRect out;
    for (int a = 0; a < 2; ++a) {
        const float lo = canvas.min[a], hi = canvas.max[a];
        if (hi - lo >= kSpanShare) {
            out.min[a] = axis(lo, 0.0f, a, s);
            out.max[a] = axis(hi, 1.0f, a, s);
            continue;
        }
        const float anchor = anchorOf(0.5f * (lo + hi), modal ? 1.0f : 0.0f);
        out.min[a] = axis(lo, anchor, a, s);
        out.max[a] = axis(hi, anchor, a, s);
    }
    return out;
}

glm::vec2 UiCanvas::placePoint(glm::vec2 canvas, bool modal) const {
    const float s = scale(modal);
    glm::vec2 out;
    for (int a = 0; a < 2; ++a)
        out[a] = axis(canvas[a], anchorOf(canvas[a], modal ? 1.0f : 0.0f), a, s);
    return out;
}

float UiCanvas::labelSize(float canvasShare, bool modal) const {
    const float px = std::max(canvasShare * kCanvasSize.y * scale(modal), kMinTextPx);
    return px / window_.y;
}

}  // namespace eng
