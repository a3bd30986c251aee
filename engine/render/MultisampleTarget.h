#pragma once
// The multisampled colour and depth buffers the 3D scene is drawn into, then resolved into the
// window's back buffer. The window itself has no samples: a multisampled pixel format costs a
// software rasteriser some 0.2 s before the first frame can show, and frames that draw no 3D
// need none.
// - Made on the first bind(), remade when the drawable size changes; needs the GL context.
// - When the driver gives no multisampled framebuffer, bind() says so once in the log and returns
//   false from then on: the caller draws straight into the back buffer.
#include "engine/render/OffscreenBuffers.h"

namespace eng {

class MultisampleTarget {
  public:
    static constexpr int kSamples = 4;

    // Binds the target for drawing, sized widthPx x heightPx.
    bool bind(int widthPx, int heightPx);
    // Averages the samples into framebuffer 0 and leaves framebuffer 0 bound.
    void resolve();

  private:
    OffscreenBuffers buffers_;
    bool unavailable_ = false;
};

}  // namespace eng
