#pragma once
// A colour and depth buffer smaller than the window, which a software rasteriser draws the 3D
// scene into when the frame budget asks for fewer pixels (ResolutionBudget); upscale() then
// stretches it over the whole back buffer, and the overlay is drawn over that at full size, so
// text stays sharp and screenshots keep the window's size.
// - Made on the first bind(), remade when the size asked for changes; needs the GL context.
// - When the driver cannot give the framebuffer, bind() says so once in the log and returns
//   false from then on: the caller draws at full size into the back buffer.
#include "engine/render/OffscreenBuffers.h"

namespace eng {

class ScaledTarget {
  public:
    // Binds the target for drawing, sized widthPx x heightPx.
    bool bind(int widthPx, int heightPx);
    // Stretches the colour over framebuffer 0's widthPx x heightPx (filtered) and leaves
    // framebuffer 0 bound.
    void upscale(int widthPx, int heightPx);

  private:
    OffscreenBuffers buffers_;
    bool unavailable_ = false;
};

}  // namespace eng
