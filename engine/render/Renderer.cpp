#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/Meshes.h"
#include "engine/render/Textures.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
// libstb carries the implementation; defining it here would clash at link time.
#include <stb_image_write.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {
namespace {

// Written to the common subset of GLSL 330 core and GLSL ES 300; only the version line differs.
constexpr const char* kVersion = "#version 330 core\n";

constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec4 uUv;  // xy scale, zw offset
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    vUv = aUv * uUv.xy + uUv.zw;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kFragmentShader = R"(
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uLight;   // unit, towards the light
uniform vec3 uCamera;
uniform float uTwoSided;
out vec4 fragColor;
void main() {
    vec4 base = texture(uTex, vUv) * uColor;
    if (base.a < 0.004) discard;
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCamera - vWorld);
    if (uTwoSided > 0.5 && dot(n, toEye) < 0.0) n = -n;
    float diffuse = max(dot(n, uLight), 0.0);
    // Sky above, warm floor bounce below, so faces in shadow keep their shape.
    vec3 ambient = mix(vec3(0.30, 0.27, 0.24), vec3(0.42, 0.45, 0.52), 0.5 + 0.5 * n.y);
    vec3 lit = base.rgb * (ambient + vec3(0.78, 0.75, 0.70) * diffuse);
    float shine = pow(max(dot(n, normalize(uLight + toEye)), 0.0), 40.0) * 0.12 * diffuse;
    fragColor = vec4(lit + vec3(shine), base.a);
}
)";

unsigned compile(GLenum type, const char* body) {
    unsigned s = glCreateShader(type);
    const char* parts[] = {kVersion, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("Shader did not compile: ") + log);
    }
    return s;
}

unsigned link(const char* vertex, const char* fragment) {
    unsigned vs = compile(GL_VERTEX_SHADER, vertex);
    unsigned fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragment);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw std::runtime_error(std::string("Shader did not link: ") + log);
    }
    return p;
}

bool blends(const DrawItem& item) {
    return item.color.a < 1.0f || textureHasAlpha(item.texture);
}

ImU32 toImGui(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

}  // namespace

Renderer::Renderer(ImFont* labelFont, std::future<TextureChains> textures)
    : texturePixels_(std::move(textures)), labelFont_(labelFont) {}

Renderer::~Renderer() {
    if (!prepared_) return;
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

void Renderer::prepare() {
    if (prepared_) return;
    buildProgram();
    buildMeshes();
    buildTextures();
    prepared_ = true;
}

void Renderer::buildProgram() {
    program_ = link(kVertexShader, kFragmentShader);
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uNormal_ = glGetUniformLocation(program_, "uNormal");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uUv_ = glGetUniformLocation(program_, "uUv");
    uLight_ = glGetUniformLocation(program_, "uLight");
    uCamera_ = glGetUniformLocation(program_, "uCamera");
    uTwoSided_ = glGetUniformLocation(program_, "uTwoSided");
    uTex_ = glGetUniformLocation(program_, "uTex");
}

void Renderer::buildMeshes() {
    // All shapes share one buffer pair; indices are pre-offset because GLES 3.0 has no
    // base-vertex draws.
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
        MeshData mesh = buildMesh(static_cast<Shape>(s));
        const auto base = static_cast<std::uint32_t>(vertices.size());
        shapes_[s].firstIndexBytes = indices.size() * sizeof(std::uint32_t);
        shapes_[s].count = static_cast<int>(mesh.indices.size());
        vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        for (std::uint32_t i : mesh.indices) indices.push_back(base + i);
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
}

void Renderer::buildTextures() {
    glGenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    // Belts and floors are seen at grazing angles; anisotropy keeps their slats from smearing.
    // Software rasterisers take a slow path for it (frames some 30 times slower), so not there.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view device = name ? name : "";
    const bool software = device.find("llvmpipe") != device.npos ||
                          device.find("softpipe") != device.npos ||
                          device.find("SwiftShader") != device.npos;
    float anisotropy = 0.0f;
    if (!software && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    const TextureChains chains = texturePixels_.valid() ? texturePixels_.get() : makeAllTextures();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t t = 0; t < textures_.size(); ++t) {
        glBindTexture(GL_TEXTURE_2D, textures_[t]);
        const std::vector<TextureImage>& levels = chains.at(t);
        for (std::size_t level = 0; level < levels.size(); ++level) {
            const TextureImage& img = levels[level];
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, img.width, img.height,
                         0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (anisotropy > 1.0f)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            std::min(anisotropy, 8.0f));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Renderer::draw(const RenderList& list, int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return;
    const bool scene = !list.items.empty();
    if (scene) prepare();
    const bool multisampled = scene && multisample_.bind(widthPx, heightPx);
    if (!multisampled) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, widthPx, heightPx);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene) {
        drawOverlay(list);
        return;
    }

    const CameraView& cam = list.camera;
    glm::quat rotation = cam.rotation;
    const float len = glm::length(rotation);
    rotation = len > 1e-6f ? rotation / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::mat4 view =
        glm::inverse(glm::translate(glm::mat4(1.0f), cam.position) * glm::mat4_cast(rotation));
    const float aspect = static_cast<float>(widthPx) / static_cast<float>(heightPx);
    const float nearPlane = std::max(cam.nearPlane, 1e-4f);
    const glm::mat4 proj =
        glm::perspective(glm::radians(std::clamp(cam.fovYDegrees, 1.0f, 170.0f)), aspect, nearPlane,
                         std::max(cam.farPlane, nearPlane * 2));

    drawItems(list, proj * view);
    if (multisampled) multisample_.resolve();
    drawOverlay(list);
}

void Renderer::drawItems(const RenderList& list, const glm::mat4& viewProj) {
    opaque_.clear();
    blended_.clear();
    const glm::vec3 forward = list.camera.rotation * glm::vec3(0.0f, 0.0f, -1.0f);
    for (std::uint32_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        if (static_cast<std::size_t>(item.shape) >= shapes_.size() || item.color.a <= 0.0f)
            continue;
        if (blends(item)) {
            float depth = glm::dot(glm::vec3(item.model[3]) - list.camera.position, forward);
            blended_.emplace_back(depth, i);
        } else {
            opaque_.push_back(i);
        }
    }
    // Fewer texture binds; the order among equals does not matter for opaque geometry.
    std::sort(opaque_.begin(), opaque_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const DrawItem& x = list.items[a];
        const DrawItem& y = list.items[b];
        return std::pair(x.texture, x.shape) < std::pair(y.texture, y.shape);
    });
    std::sort(blended_.begin(), blended_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    glUseProgram(program_);
    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    boundTexture_ = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
    glUniform1i(uTex_, 0);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glm::vec3 light = -list.lightDirection;
    light = glm::length(light) > 1e-6f ? glm::normalize(light) : glm::vec3(0.0f, 1.0f, 0.0f);
    glUniform3fv(uLight_, 1, glm::value_ptr(light));
    glUniform3fv(uCamera_, 1, glm::value_ptr(list.camera.position));

    for (std::uint32_t i : opaque_) drawItem(list.items[i]);

    if (!blended_.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const auto& b : blended_) drawItem(list.items[b.second]);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

void Renderer::drawItem(const DrawItem& item) {
    const glm::mat3 linear(item.model);
    const float det = glm::determinant(linear);
    if (std::abs(det) < 1e-12f) return;  // squashed flat to nothing
    const glm::mat3 normal = glm::transpose(glm::inverse(linear));

    auto tex = static_cast<std::size_t>(item.texture);
    if (tex >= textures_.size()) tex = 0;
    if (textures_[tex] != boundTexture_) {
        boundTexture_ = textures_[tex];
        glBindTexture(GL_TEXTURE_2D, boundTexture_);
    }
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(uColor_, 1, glm::value_ptr(item.color));
    glUniform4f(uUv_, item.texScale.x, item.texScale.y, item.texOffset.x, item.texOffset.y);
    glUniform1f(uTwoSided_, item.shape == Shape::Quad ? 1.0f : 0.0f);
    const ShapeRange& r = shapes_[static_cast<std::size_t>(item.shape)];
    glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(r.firstIndexBytes));
}

namespace {

// Normalised, origin bottom left, to ImGui's top-left points.
ImVec2 toScreen(ImVec2 display, float x, float y) {
    return ImVec2(x * display.x, (1.0f - y) * display.y);
}

}  // namespace

void Renderer::drawOverlay(const RenderList& list) {
    if (!ImGui::GetCurrentContext() || (list.rects.empty() && list.labels.empty())) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;

    ImFont* font = labelFont_ ? labelFont_ : ImGui::GetFont();
    // Labels in the world (pop-ups, capacity) first, then the screen's panels, then their texts.
    for (const LabelItem& label : list.labels) {
        if (label.worldSpace) drawLabel(dl, font, display, label);
    }
    for (const RectItem& r : list.rects) {
        dl->AddRectFilled(toScreen(display, std::min(r.min.x, r.max.x), std::max(r.min.y, r.max.y)),
                          toScreen(display, std::max(r.min.x, r.max.x), std::min(r.min.y, r.max.y)),
                          toImGui(r.color));
    }
    for (const LabelItem& label : list.labels) {
        if (!label.worldSpace) drawLabel(dl, font, display, label);
    }
}

void Renderer::drawLabel(ImDrawList* dl, ImFont* font, ImVec2 display, const LabelItem& label) {
    const float px = label.size * display.y;
    if (label.text.empty() || px < 1.0f || label.color.a <= 0.0f) return;
    const char* begin = label.text.data();
    const char* end = begin + label.text.size();
    const ImVec2 extent = font->CalcTextSizeA(px, FLT_MAX, 0.0f, begin, end);
    ImVec2 pos = toScreen(display, label.screen.x, label.screen.y);
    if (label.centred) pos.x -= extent.x * 0.5f;
    pos.y -= extent.y * 0.5f;
    pos = ImVec2(std::round(pos.x), std::round(pos.y));  // whole pixels keep glyphs sharp

    // A dark rim all round reads on sky, cardboard and belts alike.
    const float rim = std::max(1.0f, px / 20.0f);
    const ImU32 dark = toImGui({0.05f, 0.04f, 0.03f, 0.85f * label.color.a});
    static constexpr float kDirs[8][2] = {{1, 0},        {-1, 0},       {0, 1},
                                          {0, -1},       {0.7f, 0.7f},  {-0.7f, 0.7f},
                                          {0.7f, -0.7f}, {-0.7f, -0.7f}};
    for (const auto& d : kDirs)
        dl->AddText(font, px, ImVec2(pos.x + d[0] * rim, pos.y + d[1] * rim), dark, begin, end);
    dl->AddText(font, px, ImVec2(pos.x + rim, pos.y + rim * 2.0f), dark, begin, end);
    dl->AddText(font, px, pos, toImGui(label.color), begin, end);
}

bool Renderer::writeScreenshot(const std::filesystem::path& file, int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return false;
    const auto w = static_cast<std::size_t>(widthPx), h = static_cast<std::size_t>(heightPx);
    pixels_.resize(w * h * 4);
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, widthPx, heightPx, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    if (glGetError() != GL_NO_ERROR) {
        Log::warn("Screenshot: could not read {}x{} pixels", widthPx, heightPx);
        return false;
    }
    // GL rows run bottom-up; PNG rows top-down. Alpha is dropped: the window is opaque.
    std::vector<std::uint8_t> rgb(w * h * 3);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* src = pixels_.data() + (h - 1 - y) * w * 4;
        std::uint8_t* dst = rgb.data() + y * w * 3;
        for (std::size_t x = 0; x < w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    if (!stbi_write_png(file.string().c_str(), widthPx, heightPx, 3, rgb.data(), widthPx * 3)) {
        Log::warn("Screenshot: could not write {}", file.string());
        return false;
    }
    return true;
}

}  // namespace eng
