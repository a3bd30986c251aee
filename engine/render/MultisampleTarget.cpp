/*
 * Caps the sample count at what the driver offers and remembers a failure, so later frames skip
 * the attempt.
 */
#include "engine/render/MultisampleTarget.h"

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

#include <algorithm>

namespace eng {

bool MultisampleTarget::bind(int widthPx, int heightPx) {
    if (unavailable_) return false;
    if (buffers_.rebind(widthPx, heightPx)) return true;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = std::min(kSamples, static_cast<int>(maxSamples));
    // One sample smooths nothing, so fewer than 2 counts as none; a driver offering 8 still gives
    // 4.
    if (samples >= 2 && buffers_.bind(widthPx, heightPx, samples)) return true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    buffers_.release();
    unavailable_ = true;
    Log::info("No {}x multisampled framebuffer (the driver offers {}); edges are not smoothed",
              kSamples, static_cast<int>(maxSamples));
    return false;
}

void MultisampleTarget::resolve() {
    // A multisampled blit needs equal source and destination sizes.
    buffers_.copyToWindow(buffers_.width(), buffers_.height(), false);
}

}  // namespace eng
