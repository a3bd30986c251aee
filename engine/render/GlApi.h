#pragma once
// The GL entry points the renderer, its targets and the window use: OpenGL 3.3 core through
// libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser. The code keeps to what both
// have; only the shading language's version line and the extension query differ.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

#include <cstring>
// EXT_texture_filter_anisotropic, where the browser offers it.
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif
#else
#include <epoxy/gl.h>
#endif

namespace eng {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersion = "#version 300 es\n";
#else
inline constexpr const char* kGlslVersion = "#version 330 core\n";
#endif

// The device that draws, for the choices that depend on it (software rasterisers). Browsers
// name themselves as the renderer; the device underneath comes through
// WEBGL_debug_renderer_info where the browser offers it. Valid while the context lives.
const char* GlRendererName();

inline bool HasGlExtension(const char* name) {
#ifdef __EMSCRIPTEN__
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

}  // namespace eng
