/*
 * Asks the current GL context for its renderer's name, going through JavaScript in the browser to
 * reach the unmasked one.
 */
#include "engine/render/GlApi.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, slicework_webgl_renderer, (char* out, int size), {
    const gl = GLctx;
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    const name = gl ? gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) : "";
    stringToUTF8(String(name || ""), out, size);
});
// clang-format on
#endif

namespace eng {

const char* GlRendererName() {
#ifdef __EMSCRIPTEN__
    // Static so the pointer outlives the call; each call refills it.
    static char name[256] = "";
    slicework_webgl_renderer(name, sizeof name);
    return name;
#else
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
#endif
}

}  // namespace eng
