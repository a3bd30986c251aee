#pragma once
// Where the screen UI, laid out on the 540 x 960 canvas (Image.h), lands in a window of any
// shape. One uniform scale, taken from the smaller window side and the player's UI scale, keeps
// text the same size in portrait and landscape; each HUD element keeps to the canvas edge it
// sits nearest (by thirds), so a wide window shows more of the factory between them. A shown
// panel stays centred and shrinks only to fit. Rects that span the canvas stretch across.
#include <glm/glm.hpp>

#include "engine/input/Pointer.h"
#include "engine/ui/ScreenHit.h"

namespace eng {

class UiCanvas {
  public:
    UiCanvas(glm::vec2 windowPx, float uiScale);
    static UiCanvas Of(const Pointer& p) { return UiCanvas(p.screenSize, p.uiScale); }

    // Window pixels per canvas pixel.
    float scale(bool modal) const { return modal ? modalScale_ : scale_; }
    // Normalised canvas to normalised window, both origin bottom left.
    ScreenRect place(const ScreenRect& canvas, bool modal) const;
    glm::vec2 placePoint(glm::vec2 canvas, bool modal) const;
    // A screen label's height, a share of the canvas height, as a share of the window's; never
    // under the smallest readable text.
    float labelSize(float canvasShare, bool modal) const;

    static constexpr float kMinTextPx = 12.0f;
    static constexpr float kMinWorldTextPx = 16.0f;  // prices on badges

  private:
    float axis(float at, float anchor, int a, float s) const;
    static float anchorOf(float centre, float modalOrSpan);

    glm::vec2 window_;
    float scale_ = 1.0f;
    float modalScale_ = 1.0f;
};

}  // namespace eng
