/*
 * Owns one framebuffer and its two renderbuffers as a unit: they are made, replaced and deleted
 * together. A nonzero framebuffer id with a matching recorded size is what lets a frame reuse
 * them; otherwise everything is released and built again before the copy to the window.
 */
#include "engine/render/OffscreenBuffers.h"

#include "engine/render/GlApi.h"

namespace eng {

namespace {

void storage(int samples, GLenum format, int widthPx, int heightPx) {
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, widthPx, heightPx);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, widthPx, heightPx);
}

}  // namespace

OffscreenBuffers::~OffscreenBuffers() {
    release();
}

// Zeroing the ids makes a repeated call harmless, as when a failed bind() is followed by the
// owner's release() and the destructor. With buffers held, the GL context must still be current.
void OffscreenBuffers::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

bool OffscreenBuffers::rebind(int widthPx, int heightPx) {
    // Only the size is compared, so changing the sample count at the same size takes a release()
    // first.
    if (!fbo_ || widthPx != width_ || heightPx != height_) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

bool OffscreenBuffers::bind(int widthPx, int heightPx, int samples) {
    if (rebind(widthPx, heightPx)) return true;
    release();
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    storage(samples, GL_RGBA8, widthPx, heightPx);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    storage(samples, GL_DEPTH24_STENCIL8, widthPx, heightPx);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // Recorded only once complete, so width() and height() stay 0 after a failure.
        width_ = widthPx;
        height_ = heightPx;
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    release();
    return false;
}

void OffscreenBuffers::copyToWindow(int widthPx, int heightPx, bool filtered) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, widthPx, heightPx, GL_COLOR_BUFFER_BIT,
                      filtered ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace eng
