#pragma once
// The multisampled colour and depth buffers the 3D scene is drawn into, then resolved into the
// window's back buffer. The window itself has no samples: a multisampled pixel format costs a
// software rasteriser some 0.2 s before the first frame can show, and frames that draw no 3D
// need none.
// - Made on the first bind(), remade when the drawable size changes; needs the GL context.
// - When the driver gives no multisampled framebuffer, bind() says so once in the log and returns
//   false from then on: the caller draws straight into the back buffer.
namespace eng {

class MultisampleTarget {
  public:
    static constexpr int kSamples = 4;

    MultisampleTarget() = default;
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // Binds the target for drawing, sized widthPx x heightPx.
    bool bind(int widthPx, int heightPx);
    // Averages the samples into framebuffer 0 and leaves framebuffer 0 bound.
    void resolve();

  private:
    void release();

    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool unavailable_ = false;
};

}  // namespace eng
