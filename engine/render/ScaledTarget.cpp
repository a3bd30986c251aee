/*
 * Remembers a refused framebuffer, so that it is neither asked for nor logged a second time.
 */
#include "engine/render/ScaledTarget.h"

#include "engine/core/Log.h"

namespace eng {

bool ScaledTarget::bind(int widthPx, int heightPx) {
    // An empty size fails this call alone, not later ones.
    if (unavailable_ || widthPx <= 0 || heightPx <= 0) return false;
    if (buffers_.bind(widthPx, heightPx, 0)) return true;
    unavailable_ = true;
    Log::info("No framebuffer for a scaled 3D target; the scene is drawn at full size");
    return false;
}

void ScaledTarget::upscale(int widthPx, int heightPx) {
    buffers_.copyToWindow(widthPx, heightPx, true);
}

}  // namespace eng
