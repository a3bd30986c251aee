#pragma once
// A framebuffer of one colour and one depth-stencil renderbuffer, drawn into apart from the
// window and then copied onto it; the storage the scaled and the multisampled targets share.
// - bind() makes the buffers on first use and anew when the size changes; needs the GL context.
// - When the driver cannot make them complete, bind() releases them, leaves framebuffer 0
//   bound and returns false.
namespace eng {

class OffscreenBuffers {
  public:
    OffscreenBuffers() = default;
    ~OffscreenBuffers();
    OffscreenBuffers(const OffscreenBuffers&) = delete;
    OffscreenBuffers& operator=(const OffscreenBuffers&) = delete;

    // samples 0: plain buffers.
    bool bind(int widthPx, int heightPx, int samples);
    // Binds the buffers if they are made at this size already.
    bool rebind(int widthPx, int heightPx);
    // Copies the colour over framebuffer 0's widthPx x heightPx and leaves framebuffer 0 bound.
    void copyToWindow(int widthPx, int heightPx, bool filtered) const;
    void release();

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace eng
