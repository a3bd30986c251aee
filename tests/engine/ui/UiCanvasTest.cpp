// Where canvas UI lands in windows of other shapes: the canvas's own shape is untouched, a wide
// window keeps sizes and edges rather than stretching, a shown panel stays centred and fits.
#include "engine/ui/UiCanvas.h"

#include <gtest/gtest.h>

namespace {

using eng::ScreenRect;
using eng::UiCanvas;

// Window pixels of a normalised window rect.
glm::vec4 px(const ScreenRect& r, glm::vec2 window) {
    return {r.min.x * window.x, r.min.y * window.y, (r.max.x - r.min.x) * window.x,
            (r.max.y - r.min.y) * window.y};
}

const ScreenRect kMenuButton{{0.025f, 0.936f}, {0.165f, 0.993f}};  // top left
const ScreenRect kBoost{{0.78f, 0.3f}, {0.98f, 0.36f}};            // right, lower middle
const ScreenRect kTopBar{{0.0f, 0.93f}, {1.0f, 1.0f}};             // spans the top

TEST(UiCanvas, TheCanvasShapeAtUiScaleOneIsLeftAsItIs) {
    const UiCanvas c({540.0f, 960.0f}, 1.0f);
    for (const bool modal : {false, true}) {
        for (const ScreenRect& r : {kMenuButton, kBoost, kTopBar}) {
            const ScreenRect placed = c.place(r, modal);
            EXPECT_NEAR(placed.min.x, r.min.x, 1e-5f);
            EXPECT_NEAR(placed.min.y, r.min.y, 1e-5f);
            EXPECT_NEAR(placed.max.x, r.max.x, 1e-5f);
            EXPECT_NEAR(placed.max.y, r.max.y, 1e-5f);
        }
    }
    EXPECT_NEAR(c.labelSize(0.03f, false), 0.03f, 1e-6f);
}

TEST(UiCanvas, AWideWindowKeepsSizesUniformAndElementsAtTheirEdges) {
    const glm::vec2 w{1280.0f, 720.0f};
    const UiCanvas c(w, 1.0f);
    const float s = c.scale(false);
    EXPECT_GT(s, 0.9f);  // not shrunk to the window height's share of 960
    const glm::vec4 menu = px(c.place(kMenuButton, false), w);
    EXPECT_NEAR(menu.z / menu.w, (0.14f * 540.0f) / (0.057f * 960.0f), 0.01f);  // not stretched
    EXPECT_NEAR(menu.x, 0.025f * 540.0f * s, 0.5f);                             // left edge
    EXPECT_NEAR(menu.y + menu.w, w.y - 0.007f * 960.0f * s, 0.5f);              // top edge
    const glm::vec4 boost = px(c.place(kBoost, false), w);
    EXPECT_NEAR(boost.x + boost.z, w.x - 0.02f * 540.0f * s, 0.5f);  // right edge
    const glm::vec4 bar = px(c.place(kTopBar, false), w);
    EXPECT_NEAR(bar.x, 0.0f, 0.01f);
    EXPECT_NEAR(bar.z, w.x, 0.01f);  // a bar spans the window
}

TEST(UiCanvas, APanelStaysCentredAndFitsAShortWindow) {
    const glm::vec2 w{1200.0f, 500.0f};
    const UiCanvas c(w, 2.0f);
    const ScreenRect panel{{0.1f, 0.1f}, {0.9f, 0.9f}};
    const glm::vec4 r = px(c.place(panel, true), w);
    EXPECT_NEAR(r.x + r.z / 2.0f, w.x / 2.0f, 0.5f);
    EXPECT_NEAR(r.y + r.w / 2.0f, w.y / 2.0f, 0.5f);
    EXPECT_GE(r.y, 0.0f);
    EXPECT_LE(r.y + r.w, w.y);
    EXPECT_LE(c.scale(true), c.scale(false));
}

TEST(UiCanvas, TheUiScaleGrowsTheHudAndTextNeverFallsUnderReadable) {
    const UiCanvas small({540.0f, 960.0f}, 0.75f), big({540.0f, 960.0f}, 2.0f);
    EXPECT_LT(small.scale(false), 1.0f);
    EXPECT_GT(big.scale(false), 1.0f);
    const UiCanvas tiny({360.0f, 640.0f}, 0.75f);
    EXPECT_GE(tiny.labelSize(0.01f, false) * 640.0f, UiCanvas::kMinTextPx - 1e-3f);
    // A window not yet sized reads as the canvas.
    EXPECT_NEAR(UiCanvas({0.0f, 0.0f}, 1.0f).scale(false), 1.0f, 1e-6f);
}

}  // namespace
