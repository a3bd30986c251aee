#pragma once
// The GL entry points the renderer, its targets and the window use: OpenGL 3.3 core through
// libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser. The code keeps to what both
// have; only the shading language's version line and the extension query differ.
#ifdef __EMSCRIPTEN__
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>
#include <cstring>
#else
#include <epoxy/gl.h>
#endif

namespace eng {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersion = "#version 300 es\n";
#else
inline constexpr const char* kGlslVersion = "#version 330 core\n";
#endif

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
