/*
 * Draws one frame from a RenderList in layers: opaque 3D instances, blended ones, on-top items,
 * then rects and labels through ImGui's background draw list. GL programs, meshes and textures are
 * made by prepare() on the first frame that has items, so a frame of overlay alone does without
 * them. drawItems() sorts the items and uploads one instance array; drawOnTop() reads the tail of
 * that array, so it has to follow drawItems() within the same frame. dim_, set in draw(), carries
 * the darkening under a shown panel to both the shaders and the overlay.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/Meshes.h"
#include "engine/render/Textures.h"

#include <imgui.h>
#include <imgui_internal.h>  // ImTextCharFromUtf8
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
// libstb carries the implementation; defining it here would clash at link time.
#include <stb_image_write.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {
namespace {

// Written to the common subset of GLSL 330 core and GLSL ES 300; only the version line differs.
constexpr const char* kVersion = kGlslVersion;

// One light model for both stages: per pixel where fragments are cheap, per vertex on a
// software rasteriser (the faces are mostly flat, so only highlights change).
constexpr const char* kLighting = R"(
uniform vec3 uLight;  // unit, towards the light
uniform vec3 uCamera;
uniform float uTwoSided;
// Lit colour factor (rgb) and highlight (a) for unit normal n at world point p.
vec4 lighting(vec3 n, vec3 p) {
    vec3 toEye = normalize(uCamera - p);
    if (uTwoSided > 0.5 && dot(n, toEye) < 0.0) n = -n;
    float diffuse = max(dot(n, uLight), 0.0);
    // Sky above, warm floor bounce below, so faces in shadow keep their shape.
    vec3 ambient = mix(vec3(0.30, 0.27, 0.24), vec3(0.42, 0.45, 0.52), 0.5 + 0.5 * n.y);
    float shine = pow(max(dot(n, normalize(uLight + toEye)), 0.0), 40.0) * 0.12 * diffuse;
    return vec4(ambient + vec3(0.78, 0.75, 0.70) * diffuse, shine);
}
)";

// A mat4 attribute takes four locations and a mat3 three, so iModel fills 3 to 6 and iNormal 7 to
// 9. pointInstances() and the loop over 3 to 11 in buildMeshes() must agree with this layout.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance: world matrix, normal matrix, colour, uv scale and offset.
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormal;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iUv;  // xy scale, zw offset
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
#ifdef VERTEX_LIGHT
out vec4 vLit;
#else
out vec3 vNormal;
out vec3 vWorld;
#endif
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
#ifdef VERTEX_LIGHT
    vLit = lighting(normalize(iNormal * aNormal), world.xyz);
#else
    vWorld = world.xyz;
    vNormal = iNormal * aNormal;
#endif
    vUv = aUv * iUv.xy + iUv.zw;
    vColor = iColor;
    gl_Position = uViewProj * world;
}
)";

// uDim scales the lit colour and the highlight together but leaves alpha alone, so a dimmed item
// still covers as much as before. The discard limit of 0.004 lies just above 1/255, so texels with
// at most that much alpha are dropped before lighting.
constexpr const char* kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
#ifdef VERTEX_LIGHT
in vec4 vLit;
#else
in vec3 vNormal;
in vec3 vWorld;
#endif
uniform sampler2D uTex;
uniform float uDim;  // under a shown panel
out vec4 fragColor;
void main() {
    vec4 base = texture(uTex, vUv) * vColor;
#ifdef BLENDED
    if (base.a < 0.004) discard;
#endif
#ifdef VERTEX_LIGHT
    vec4 lit = vLit;
#else
    vec4 lit = lighting(normalize(vNormal), vWorld);
#endif
    fragColor = vec4((base.rgb * lit.rgb + vec3(lit.a)) * uDim, base.a);
}
)";

// GL joins the five strings in order: the version line has to come first, and the defines must
// stand before the body that tests them. A failure throws with the driver's log, cut to 2047
// characters.
unsigned compile(GLenum type, const char* defines, const char* body) {
    unsigned s = glCreateShader(type);
    const char* parts[] = {kVersion, "precision highp float;\n", defines, kLighting, body};
    glShaderSource(s, 5, parts, nullptr);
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

// Both stages get the same defines, or the outputs of one would not match the inputs of the other.
// The caller owns the returned program; on failure the shaders and the program are deleted before
// the exception leaves.
unsigned link(const char* defines) {
    unsigned vs = compile(GL_VERTEX_SHADER, defines, kVertexShader);
    unsigned fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, defines, kFragmentShader);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is just flagged here and lives on until its program is deleted, so the
    // names need not be kept.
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

// Picks the pass for an item that is not onTop: either a colour alpha below 1 or a texture with
// alpha sends it to the blended one, which is sorted far to near and writes no depth.
bool blends(const DrawItem& item) {
    return item.color.a < 1.0f || textureHasAlpha(item.texture);
}

ImU32 toImGui(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Of what lies under a shown panel, the share of its light left (a veil of 0.45 black).
constexpr float kModalDim = 0.55f;

// Alpha stays as it is: the result should be darker, not more see-through.
glm::vec4 dimmed(glm::vec4 c, float dim) {
    return {c.r * dim, c.g * dim, c.b * dim, c.a};
}

// What a frame without 3D shows where no overlay covers it: the topmost opaque panel over the
// whole screen, else the clear colour. The same picture, and a frame that drops its overlay
// (Window::beginFrame(false)) still shows the screen's own colour.
glm::vec4 backdrop(const RenderList& list) {
    glm::vec4 colour = list.clearColor;
    for (const RectItem& r : list.rects) {
        // min and max may come swapped, so the corners are ordered first. A rect from (0, 0) to
        // (1, 1) counts as covering the window, one starting at x 0.01 does not. A later match
        // replaces an earlier one, as it would when drawn.
        const glm::vec2 lo = glm::min(r.min, r.max), hi = glm::max(r.min, r.max);
        if (!r.modal && r.color.a >= 1.0f && lo.x <= 0.0f && lo.y <= 0.0f && hi.x >= 1.0f &&
            hi.y >= 1.0f)
            colour = r.color;
    }
    return colour;
}

}  // namespace

// Makes no GL call, and the textures may still be in the making: buildTextures() waits for them.
// The font and the rim are kept as plain pointers, so both must outlive the renderer.
Renderer::Renderer(ImFont* labelFont, std::future<TextureChains> textures, const LabelRim* labelRim)
    : texturePixels_(std::move(textures)), labelFont_(labelFont), labelRim_(labelRim) {}

Renderer::~Renderer() {
    // drawOverlay() makes the rim texture even on frames without 3D, so it is freed whether or not
    // prepare() ever ran. The GL context must still be current here.
    if (rimTexture_) glDeleteTextures(1, &rimTexture_);
    if (!prepared_) return;
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &vao_);
    for (const Program& p : programs_) glDeleteProgram(p.id);
}

void Renderer::prepare() {
    if (prepared_) return;
    const char* name = GlRendererName();
    const std::string_view device = name ? name : "";
    // Settled before the build calls below, which read it: buildPrograms() chooses per-vertex
    // lighting by it and buildTextures() the mip filter and anisotropy. An unknown or missing
    // device name counts as hardware.
    software_ = device.find("llvmpipe") != device.npos || device.find("softpipe") != device.npos ||
                device.find("SwiftShader") != device.npos;
    // Four samples a pixel cost a software rasteriser most of its frame; edges go unsmoothed.
    multisampling_ = !software_;
    Log::info("3D drawn {} on {}",
              multisampling_ ? "with 4x multisampling" : "without multisampling", device);
    buildPrograms();
    buildMeshes();
    buildTextures();
    prepared_ = true;
}

// Index 0 holds the opaque program and index 1 the blended one; drawItems() and drawOnTop() pick
// them by these numbers.
void Renderer::buildPrograms() {
    const char* light = software_ ? "#define VERTEX_LIGHT\n" : "";
    for (int blended = 0; blended < 2; ++blended) {
        Program& p = programs_[static_cast<std::size_t>(blended)];
        // Opaque fragments never discard: a software rasteriser then tests depth before shading.
        const std::string defines = std::string(light) + (blended ? "#define BLENDED\n" : "");
        p.id = link(defines.c_str());
        p.uViewProj = glGetUniformLocation(p.id, "uViewProj");
        p.uLight = glGetUniformLocation(p.id, "uLight");
        p.uCamera = glGetUniformLocation(p.id, "uCamera");
        p.uTwoSided = glGetUniformLocation(p.id, "uTwoSided");
        p.uTex = glGetUniformLocation(p.id, "uTex");
        p.uDim = glGetUniformLocation(p.id, "uDim");
    }
}

void Renderer::buildMeshes() {
    // All shapes share one buffer pair; indices are pre-offset because GLES 3.0 has no
    // base-vertex draws.
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (std::size_t s = 0; s < kShapes; ++s) {
        for (std::size_t d = 0; d < kDetails; ++d) {
            MeshData mesh = buildMesh(static_cast<Shape>(s), kDetailSegments[d]);
            const auto base = static_cast<std::uint32_t>(vertices.size());
            // Ranges lie shape by shape, detail by detail, and drawBatch() computes the same
            // index. The detail has two bits in an item's looks, so kDetails can be at most 4.
            ShapeRange& r = shapes_[s * kDetails + d];
            // Kept in bytes, because glDrawElementsInstanced takes its start as a byte offset into
            // the bound index buffer.
            r.firstIndexBytes = indices.size() * sizeof(std::uint32_t);
            r.count = static_cast<int>(mesh.indices.size());
            vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
            // With 24 vertices already stored, index 0 of the next mesh becomes 24.
            for (std::uint32_t i : mesh.indices) indices.push_back(base + i);
        }
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo_);
    // The vertex array object records the index buffer binding, so this must happen while vao_ is
    // bound. The GL_ARRAY_BUFFER binding is not recorded; each glVertexAttribPointer call captures
    // the buffer bound at that moment.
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
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
    for (unsigned a = 3; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Needs instanceVbo_ bound, as it is here. The buffer has no storage yet; drawItems()
    // allocates it before the first draw.
    pointInstances(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::buildTextures() {
    glGenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    // Belts and floors are seen at grazing angles; anisotropy keeps their slats from smearing.
    // Software rasterisers take a slow path for it (frames some 30 times slower), so not there.
    float anisotropy = 0.0f;
    if (!software_ && (HasGlExtension("GL_EXT_texture_filter_anisotropic") ||
                       HasGlExtension("GL_ARB_texture_filter_anisotropic")))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    // get() blocks until the background work is done and rethrows what it threw; it also empties
    // the future. Without a future the pixels are made here, on the calling thread.
    const TextureChains chains = texturePixels_.valid() ? texturePixels_.get() : makeAllTextures();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t t = 0; t < textures_.size(); ++t) {
        glBindTexture(GL_TEXTURE_2D, textures_[t]);
        // at() throws when there are fewer chains than textures, instead of reading past the end.
        const std::vector<TextureImage>& levels = chains.at(t);
        for (std::size_t level = 0; level < levels.size(); ++level) {
            const TextureImage& img = levels[level];
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, img.width, img.height,
                         0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        }
        // GL assumes a chain down to 1x1 unless told where it stops, and treats a shorter one as
        // incomplete. Five levels give a last level of 4.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
        // One mip level a sample halves a software rasteriser's texel reads.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        software_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Wrapping lets texScale tile a texture and texOffset scroll it beyond 0..1.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Stays 0 on software rasterisers and where the extension is absent, so the parameter is
        // then left untouched; otherwise the driver's maximum is used up to 8.
        if (anisotropy > 1.0f)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            std::min(anisotropy, 8.0f));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Chooses a target, clears it, draws the 3D and then the overlay. The scaled and the multisampled
// target exclude each other, and when neither can be bound the scene goes straight to framebuffer
// 0. An empty window size returns with the stats reset.
void Renderer::draw(const RenderList& list, int widthPx, int heightPx) {
    stats_ = RenderStats{};
    if (widthPx <= 0 || heightPx <= 0) return;
    const bool scene = !list.items.empty();
    if (scene) prepare();
    // The size 3D is drawn at: the window's, or less while a software rasteriser misses frames.
    int sceneW = widthPx, sceneH = heightPx;
    const float scale = scene && software_ ? budget_.scale() : 1.0f;
    bool scaled = false;
    if (scale < 1.0f) {
        // A 540x960 window at scale 0.75 gives a 405x720 scene. The floor of 1 keeps a tiny window
        // from asking for an empty buffer.
        const int w = std::max(1, static_cast<int>(std::lround(widthPx * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(heightPx * scale)));
        scaled = scaled_.bind(w, h);
        // When the smaller buffers cannot be bound, sceneW and sceneH keep the window's size and
        // the frame is drawn in full.
        if (scaled) {
            sceneW = w;
            sceneH = h;
        }
    }
    // bind() stands last in the chain because it changes the bound framebuffer: it must not run
    // for a frame without 3D or one that has the scaled target bound.
    const bool multisampled =
        scene && !scaled && multisampling_ && multisample_.bind(widthPx, heightPx);
    if (!multisampled && !scaled) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stats_.multisampled = multisampled;
    stats_.scale = scaled ? scale : 1.0f;
    glViewport(0, 0, sceneW, sceneH);
    // A shown panel dims all beneath it: each colour is darkened as drawn, the same as a dark
    // veil blended over the whole window, without a pass over every pixel.
    dim_ = list.modalShown ? kModalDim : 1.0f;
    const glm::vec4 clear = scene ? list.clearColor : backdrop(list);
    glClearColor(clear.r * dim_, clear.g * dim_, clear.b * dim_, clear.a);
    // glClear obeys the depth mask, so a mask left off would keep the old depth values.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!scene) {
        drawOverlay(list);
        return;
    }

    const CameraView& cam = list.camera;
    glm::quat rotation = cam.rotation;
    const float len = glm::length(rotation);
    // A quaternion of no length cannot be normalised, so it falls back to no rotation, looking
    // along -z.
    rotation = len > 1e-6f ? rotation / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // The view matrix is the inverse of the camera's own world matrix, translation times rotation.
    const glm::mat4 view =
        glm::inverse(glm::translate(glm::mat4(1.0f), cam.position) * glm::mat4_cast(rotation));
    // The window's shape: a smaller scene is stretched back over it.
    const float aspect = static_cast<float>(widthPx) / static_cast<float>(heightPx);
    // A near plane of 0 or less would break the perspective division, and a far plane not beyond
    // the near one would leave no depth range; hence the floor here and the factor of 2 below.
    const float nearPlane = std::max(cam.nearPlane, 1e-4f);
    const glm::mat4 proj =
        glm::perspective(glm::radians(std::clamp(cam.fovYDegrees, 1.0f, 170.0f)), aspect, nearPlane,
                         std::max(cam.farPlane, nearPlane * 2));

    // Pixels per world unit at unit view depth: how big a round shape shows picks its detail.
    const glm::mat4 viewProj = proj * view;
    // proj[1][1] is 1 / tan(fovY / 2): at 60 degrees and 960 pixels of height, 1.732 * 480 is
    // about 831. A sphere 1 across at depth 10 then shows a radius of about 42 pixels.
    drawItems(list, viewProj, proj[1][1] * 0.5f * static_cast<float>(sceneH));
    // In-world buttons after a smaller scene is stretched: read at the window's own sharpness.
    if (!scaled) drawOnTop(list, viewProj);
    // After drawOnTop(), so that the in-world buttons have their edges smoothed too.
    if (multisampled) multisample_.resolve();
    if (scaled) {
        scaled_.upscale(widthPx, heightPx);
        // The viewport was set to the smaller scene, so it returns to the window's size before the
        // buttons are drawn. viewProj still fits, as its aspect was taken from the window.
        glViewport(0, 0, widthPx, heightPx);
        drawOnTop(list, viewProj);
    }
    drawOverlay(list);
}

namespace {

// The six planes of the view volume (Gribb and Hartmann), inside where dot(plane, p) >= 0.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    // glm indexes columns first, so m[c][r] with a fixed r gathers one row. A point is inside when
    // -w <= x <= w, and likewise for y and z, which turns into row 3 plus or minus another row.
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    std::array<glm::vec4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // With a unit normal, dot(plane, p) is a distance in world units and can be compared with a
    // radius in outside().
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

// Every unit shape fits the unit cube, hence a sphere of radius sqrt(3) / 2.
bool outside(const std::array<glm::vec4, 6>& planes, const glm::mat4& model) {
    const glm::vec3 centre(model[3]);
    // The squared column lengths are compared and one root is taken at the end.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    // The corner's sqrt(3) / 2 times the largest stretch, which sqrt(3) longest columns bound.
    const float radius = 1.5f * scale;
    // Being wholly behind one plane is enough to be out. The test errs towards keeping: a 2x1x1
    // box gets a radius of 3 though its corners lie about 1.22 from the centre, so some unseen
    // items are drawn but no visible one is lost.
    for (const glm::vec4& p : planes) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
    }
    return false;
}

// Turns the list's direction of travel into the unit vector towards the light that the shader
// expects. A zero direction becomes light from straight above.
glm::vec3 lightTowards(const RenderList& list) {
    const glm::vec3 light = -list.lightDirection;
    return glm::length(light) > 1e-6f ? glm::normalize(light) : glm::vec3(0.0f, 1.0f, 0.0f);
}

// A sort key: the batch (texture, shape, detail, mirrored) above the view depth, so each batch
// draws near to far (a software rasteriser then skips hidden fragments), then the item index.
constexpr int kBatchShift = 49;

}  // namespace

// Sorts the visible items into opaque_, blended_ and onTop_, uploads their instances in that order
// and draws the first two. onTop_, itemLooks_ and the uploaded buffer stay valid for drawOnTop().
void Renderer::drawItems(const RenderList& list, const glm::mat4& viewProj, float pixelsPerUnit) {
    opaque_.clear();
    blended_.clear();
    onTop_.clear();
    // Indexed by position in list.items, hence sized for skipped items too. Their entries may hold
    // an earlier frame's value, but no sorted list refers to them.
    itemLooks_.resize(list.items.size());
    const std::array<glm::vec4, 6> planes = frustumPlanes(viewProj);
    const glm::vec3 forward = list.camera.rotation * glm::vec3(0.0f, 0.0f, -1.0f);
    const float farPlane = std::max(list.camera.farPlane, 1.0f);
    for (std::uint32_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        // An unknown shape would index past shapes_, and an item of zero alpha would leave no
        // mark.
        if (static_cast<std::size_t>(item.shape) >= kShapes || item.color.a <= 0.0f) continue;
        const glm::mat3 linear(item.model);
        const float det = glm::determinant(linear);
        // Also protects the matrix inverse in addInstance(). A flat Quad needs a y scale other
        // than 0 as well, or its determinant is 0 and it is skipped here.
        if (std::abs(det) < 1e-12f) continue;  // squashed flat to nothing
        if (outside(planes, item.model)) {
            ++stats_.culled;
            continue;
        }
        // Distance along the view direction, not from the camera point. It is negative for a large
        // item whose centre lies behind the camera while part of it is still in view.
        const float depth = glm::dot(glm::vec3(item.model[3]) - list.camera.position, forward);
        std::uint32_t detail = 0;
        // Flat-faced shapes stay at detail 0, so copies near and far share one batch.
        if (item.shape != Shape::Box && item.shape != Shape::Quad && item.shape != Shape::Bevel) {
            // The y scale is left out: roundness shows around the y axis, so a tall thin cylinder
            // is judged by its thickness.
            const float width =
                std::sqrt(std::max(glm::dot(linear[0], linear[0]), glm::dot(linear[2], linear[2])));
            // The floor on depth turns an item at or behind the camera into a huge radius, which
            // keeps detail 0. The loop below steps the detail up while the radius is under the
            // next limit, so kDetailFromPx may hold at most kDetails - 1 limits.
            const float radiusPx = 0.5f * width * pixelsPerUnit / std::max(depth, 1e-3f);
            while (detail < kDetailFromPx.size() && radiusPx < kDetailFromPx[detail]) ++detail;
        }
        // Bit 0 is mirrored, bits 1 and 2 the detail, bits 3 to 6 the shape, the rest the texture.
        // Belt on a Cylinder at detail 2 gives 128 + 8 + 4 = 140, which drawBatch() takes apart
        // again. More than 16 shapes would spill into the texture bits.
        const std::uint32_t looks = static_cast<std::uint32_t>(item.texture) << 7 |
                                    static_cast<std::uint32_t>(item.shape) << 3 | detail << 1 |
                                    (det < 0.0f ? 1u : 0u);
        itemLooks_[i] = looks;
        if (item.onTop) {
            // Tested before blends(): an onTop item goes to the last pass whatever its alpha.
            onTop_.emplace_back(depth, i);
        } else if (blends(item)) {
            blended_.emplace_back(depth, i);
        } else {
            // 131071 is 2^17 - 1, so the depth fills bits 32 to 48, right below kBatchShift. With
            // a far plane of 5000, depth 50 becomes 0.01 * 131071, or 1310, and one step is about
            // 0.04 units.
            const float near = std::clamp(depth / farPlane, 0.0f, 1.0f);
            const auto depthBits = static_cast<std::uint64_t>(near * 131071.0f);
            // The item index in the low 32 bits breaks ties, so items of equal batch and depth
            // keep their list order.
            opaque_.push_back(std::uint64_t(looks) << kBatchShift | depthBits << 32 | i);
        }
    }
    std::sort(opaque_.begin(), opaque_.end());
    // Blended ones farthest first, batched only where neighbours in that order look alike.
    std::sort(blended_.begin(), blended_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::sort(onTop_.begin(), onTop_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    // Instances are laid down in drawing order, which lets a place in a sorted list serve as an
    // instance number. With 100 opaque and 20 blended items the on-top ones start at 120.
    instances_.clear();
    // The cast keeps the low 32 bits of the key, which are the item index.
    for (std::uint64_t k : opaque_) addInstance(list.items[static_cast<std::uint32_t>(k)]);
    for (const auto& b : blended_) addInstance(list.items[b.second]);
    for (const auto& b : onTop_) addInstance(list.items[b.second]);
    stats_.items = static_cast<int>(instances_.size());

    glBindVertexArray(vao_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    // boundTexture_ mirrors the GL binding so that drawBatch() can skip repeated binds. Other code
    // binds textures between frames, so both are reset together here.
    boundTexture_ = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
    const glm::vec3 light = lightTowards(list);
    useProgram(programs_[0], viewProj, light, list.camera.position);

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
    // The buffer does not shrink, and it grows at least twofold so that a slowly growing scene
    // does not reallocate each frame: from 1000 bytes, a need of 1100 gives 2000 and a need of
    // 5000 gives 5000.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max<GLsizeiptr>(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());

    // Closed shapes show only their outside: back faces are dropped before any shading.
    cullFaces_ = true;
    glEnable(GL_CULL_FACE);
    // Kept in step with glFrontFace, as drawBatch() calls GL just when the two would differ.
    frontClockwise_ = false;
    glFrontFace(GL_CCW);
    for (std::size_t i = 0; i < opaque_.size();) {
        // Sorting put equal batch bits side by side, so one scan finds each run. Position i is
        // also the instance number, because opaque instances come first.
        const std::uint64_t batch = opaque_[i] >> kBatchShift;
        std::size_t j = i + 1;
        while (j < opaque_.size() && opaque_[j] >> kBatchShift == batch) ++j;
        drawBatch(static_cast<std::uint32_t>(batch), i, j - i);
        i = j;
    }

    if (!blended_.empty()) {
        // See-through shapes show their far side too.
        cullFaces_ = false;
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Colour blends by source alpha, while alpha itself uses a source factor of 1 so that an
        // opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors
        // would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Depth is still tested, so opaque items hide blended ones, but not written, so a blended
        // item cannot cut holes into others drawn after it.
        glDepthMask(GL_FALSE);
        useProgram(programs_[1], viewProj, light, list.camera.position);
        drawSorted(blended_, opaque_.size());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Relies on the lists and the instance buffer drawItems() left for this frame, and draws into
// whichever framebuffer is bound: the scene's own, or the window after a smaller scene was
// stretched.
void Renderer::drawOnTop(const RenderList& list, const glm::mat4& viewProj) {
    if (onTop_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Over everything drawn so far, nearest last.
    cullFaces_ = false;
    glDisable(GL_CULL_FACE);
    // Besides showing the buttons through walls, this is needed after upscaling: the scene's depth
    // went into the smaller buffers, not the window's.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    useProgram(programs_[1], viewProj, lightTowards(list), list.camera.position);
    drawSorted(onTop_, opaque_.size() + blended_.size());
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void Renderer::useProgram(const Program& p, const glm::mat4& viewProj, glm::vec3 light,
                          glm::vec3 camera) {
    glUseProgram(p.id);
    current_ = &p;
    // No real value matches -1, so the first batch sets uTwoSided. Uniforms belong to a program,
    // so what was set on the previous one does not count.
    twoSided_ = -1;
    glUniform1i(p.uTex, 0);
    glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.uLight, 1, glm::value_ptr(light));
    glUniform3fv(p.uCamera, 1, glm::value_ptr(camera));
    glUniform1f(p.uDim, dim_);
}

void Renderer::addInstance(const DrawItem& item) {
    const glm::mat3 linear(item.model);
    // The inverse transpose keeps normals at right angles to stretched surfaces: under a scale of
    // (2, 1, 1) the normal (1, 1, 0) turns into (0.5, 1, 0). The shader brings it back to unit
    // length.
    const glm::mat3 normal = glm::transpose(glm::inverse(linear));
    Instance& in = instances_.emplace_back();
    in.model = item.model;
    in.normal = normal;
    in.color = item.color;
    in.uv = glm::vec4(item.texScale, item.texOffset);
}

// Items in their depth order, whose instances start at `first`: one draw per run of equal looks.
void Renderer::drawSorted(const std::vector<std::pair<float, std::uint32_t>>& items,
                          std::size_t first) {
    for (std::size_t i = 0; i < items.size();) {
        // Merges neighbours alone, since regrouping would break the far-to-near order: looks A, A,
        // B, A take three draws.
        const std::uint32_t looks = itemLooks_[items[i].second];
        std::size_t j = i + 1;
        while (j < items.size() && itemLooks_[items[j].second] == looks) ++j;
        drawBatch(looks, first + i, j - i);
        i = j;
    }
}

// Draws `count` instances that share one looks value. The program must have been chosen with
// useProgram(), and vao_ and instanceVbo_ must be bound.
void Renderer::drawBatch(std::uint32_t looks, std::size_t firstInstance, std::size_t count) {
    const std::size_t texture = looks >> 7, shape = (looks >> 3) & 15u, detail = (looks >> 1) & 3u;
    const bool mirrored = (looks & 1u) != 0;
    // A texture id beyond the table falls back to entry 0, TextureId::None.
    const std::size_t tex = texture < textures_.size() ? texture : 0;
    if (textures_[tex] != boundTexture_) {
        boundTexture_ = textures_[tex];
        glBindTexture(GL_TEXTURE_2D, boundTexture_);
    }
    const bool quad = static_cast<Shape>(shape) == Shape::Quad;
    // A Quad is a single sheet that can be seen from behind, so the shader turns its normal
    // towards the eye and culling is switched off for it below.
    const int twoSided = quad ? 1 : 0;
    if (twoSided != twoSided_) {
        twoSided_ = twoSided;
        glUniform1f(current_->uTwoSided, static_cast<float>(twoSided));
    }
    // The blended passes clear cullFaces_ and leave culling off, and then the winding has no
    // effect.
    if (cullFaces_) {
        if (quad) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            // A mirroring matrix turns the winding round.
            if (mirrored != frontClockwise_) {
                frontClockwise_ = mirrored;
                glFrontFace(mirrored ? GL_CW : GL_CCW);
            }
        }
    }
    // GL 3.3 and GLES 3.0 have no base instance: the per-instance attributes start at the batch.
    pointInstances(firstInstance * sizeof(Instance));
    const ShapeRange& r = shapes_[shape * kDetails + detail];
    glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(r.firstIndexBytes),
                            static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.triangles += r.count / 3 * static_cast<int>(count);
}

// Sets the nine per-instance attributes to start offsetBytes into the buffer. GL stores the
// pointers in the bound vertex array together with the bound array buffer, so vao_ and
// instanceVbo_ must both be current.
void Renderer::pointInstances(std::size_t offsetBytes) {
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    auto at = [&](std::size_t member) {
        return reinterpret_cast<const void*>(offsetBytes + member);
    };
    // A matrix attribute is set one column at a time, each at its own location.
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + c * sizeof(glm::vec4)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normal) + c * sizeof(glm::vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, uv)));
}

namespace {

// Normalised, origin bottom left, to ImGui's top-left points.
ImVec2 toScreen(ImVec2 display, float x, float y) {
    // In a 540x960 display, (0.5, 0.25) lands at (270, 720).
    return ImVec2(x * display.x, (1.0f - y) * display.y);
}

}  // namespace

// Nothing reaches the screen here: the shapes are queued in ImGui's draw list, so this must run
// inside an ImGui frame, before it is rendered. Order of queuing is order of drawing.
void Renderer::drawOverlay(const RenderList& list) {
    if (!ImGui::GetCurrentContext() || (list.rects.empty() && list.labels.empty())) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;

    ImFont* font = labelFont_ ? labelFont_ : ImGui::GetFont();
    // Uploaded once, on the first overlay that can use it. The rims are indexed by the glyphs of
    // labelFont_, so with another font they would not fit and drawRims() uses its fallback.
    if (!rimTexture_ && labelRim_ && !labelRim_->empty() && font == labelFont_) {
        glGenTextures(1, &rimTexture_);
        glBindTexture(GL_TEXTURE_2D, rimTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, labelRim_->width, labelRim_->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, labelRim_->rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    auto rect = [&](const RectItem& r) {
        const float dim = r.modal ? 1.0f : dim_;
        // y points up in the list and down in ImGui, so the top left corner takes the smaller x
        // and the larger y. Swapped corners come out right too.
        const ImVec2 a = toScreen(display, std::min(r.min.x, r.max.x), std::max(r.min.y, r.max.y));
        const ImVec2 b = toScreen(display, std::max(r.min.x, r.max.x), std::min(r.min.y, r.max.y));
        // A 200x40 bar with rounding 0.5 gets a radius of 20, fully round ends. A radius below one
        // pixel is drawn square.
        const float radius = std::clamp(r.rounding, 0.0f, 0.5f) * std::min(b.x - a.x, b.y - a.y);
        dl->AddRectFilled(a, b, toImGui(dimmed(r.color, dim)), radius >= 1.0f ? radius : 0.0f);
    };
    // Labels in the world (pop-ups, then the counts over them) first, then the screen's panels,
    // then their texts; a shown panel last of all, over a dimmed screen, so nothing beneath reads
    // through it.
    // The counts placed last: their text is drawn over every other world text (one batch of
    // rims, then one of texts, so no extra draw calls).
    for (const bool onTop : {false, true}) {
        for (const LabelItem& label : list.labels) {
            if (label.worldSpace && label.onTop == onTop) placeLabel(font, display, label);
        }
    }
    // Emptying the queue here puts the world labels beneath the rects added next.
    drawPlacedLabels(dl, font, dim_);
    for (const RectItem& r : list.rects) {
        if (!r.modal) rect(r);
    }
    for (const LabelItem& label : list.labels) {
        // With a panel shown, such a notice waits for the last pass, undimmed. Without one it must
        // be placed here, since the function returns before that pass.
        const bool over = label.overPanels && list.modalShown;
        if (!label.worldSpace && !label.modal && !over) placeLabel(font, display, label);
    }
    drawPlacedLabels(dl, font, dim_);
    if (!list.modalShown) return;
    for (const RectItem& r : list.rects) {
        if (r.modal) rect(r);
    }
    for (const LabelItem& label : list.labels) {
        if (label.modal || label.overPanels) placeLabel(font, display, label);
    }
    drawPlacedLabels(dl, font, 1.0f);
}

// Uses the same font choice and one-pixel limit as the drawing code, so the size matches what is
// drawn; text too small to draw measures zero.
glm::vec2 Renderer::labelExtent(const LabelItem& label, float heightPx) const {
    ImFont* font = labelFont_ ? labelFont_ : ImGui::GetFont();
    const float px = label.size * heightPx;
    if (!font || label.text.empty() || px < 1.0f) return glm::vec2(0.0f);
    const ImVec2 e = font->CalcTextSizeA(px, FLT_MAX, 0.0f, label.text.data(),
                                         label.text.data() + label.text.size());
    return {e.x, e.y};
}

// Queues a label for the next drawPlacedLabels() and returns false when it will not show. It keeps
// a pointer to the label, so the list must stay unchanged until then.
bool Renderer::placeLabel(ImFont* font, ImVec2 display, const LabelItem& label) {
    const float px = label.size * display.y;
    if (label.text.empty() || px < 1.0f || label.color.a <= 0.0f) return false;
    const char* begin = label.text.data();
    const char* end = begin + label.text.size();
    const ImVec2 extent = font->CalcTextSizeA(px, FLT_MAX, 0.0f, begin, end);
    if (!LabelShown(label, extent.x, display.x)) return false;
    // screen.y marks the middle of the text, so half its height is taken off below.
    const ImVec2 pos = toScreen(display, label.screen.x, label.screen.y);
    // Whole pixels keep glyphs sharp.
    placed_.push_back({&label, std::round(LabelLeftPx(label, extent.x, display.x)),
                       std::round(pos.y - extent.y * 0.5f), px});
    return true;
}

namespace {

// The rim's dark: it reads on sky, cardboard and belts alike.
ImU32 rimColour(const LabelItem& label, float dim) {
    // The rim fades with its text: a label at alpha 0.5 gets a rim at 0.45.
    return toImGui(dimmed({0.05f, 0.04f, 0.03f, 0.9f * label.color.a}, dim));
}

}  // namespace

void Renderer::drawPlacedLabels(ImDrawList* dl, ImFont* font, float dim) {
    if (placed_.empty()) return;
    // All rims go down before any text, so the rim of one label cannot cover the letters of a
    // neighbour in the same group.
    drawRims(dl, font, dim);
    for (const PlacedLabel& p : placed_) {
        const std::string_view text = p.label->text;
        dl->AddText(font, p.px, ImVec2(p.x, p.y), toImGui(dimmed(p.label->color, dim)), text.data(),
                    text.data() + text.size());
    }
    // The queue is shared by the successive groups in drawOverlay(); left full, it would draw
    // earlier labels again over the panels.
    placed_.clear();
}

void Renderer::drawRims(ImDrawList* dl, ImFont* font, float dim) {
    if (!rimTexture_) {
        // No baked rim: copies of the text round it, then its shadow.
        for (const PlacedLabel& p : placed_) {
            const std::string_view text = p.label->text;
            // Text 40 pixels high gets copies 2 pixels out on four sides and a shadow 2 right and
            // 4 down; small text keeps at least one pixel.
            const float rim = std::max(1.0f, p.px / 20.0f);
            static constexpr float kDirs[5][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 2}};
            for (const auto& d : kDirs)
                dl->AddText(font, p.px, ImVec2(p.x + d[0] * rim, p.y + d[1] * rim),
                            rimColour(*p.label, dim), text.data(), text.data() + text.size());
        }
        return;
    }
    // The glyph quads as ImFont::RenderText lays them out, each grown to its rim's rect.
    dl->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(rimTexture_)));
    const std::vector<RimGlyph>& rims = labelRim_->glyphs;
    for (const PlacedLabel& p : placed_) {
        // Rim rects and advances are stored at the font's own size: a font of size 32 drawn at 40
        // pixels scales them by 1.25.
        const float scale = p.px / font->FontSize;
        const ImU32 dark = rimColour(*p.label, dim);
        const char* s = p.label->text.data();
        const char* end = s + p.label->text.size();
        float x = p.x, y = p.y;
        while (s < end) {
            unsigned int c = static_cast<unsigned char>(*s);
            if (c < 0x80) {
                ++s;
            } else {
                // Reads one UTF-8 character, returns the bytes it took and writes the code point
                // to c. ASCII skips the call above.
                s += ImTextCharFromUtf8(&c, s, end);
                if (c == 0) break;
            }
            if (c == '\n') {
                x = p.x;
                y += font->FontSize * scale;
                continue;
            }
            if (c == '\r') continue;
            const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c));
            if (!g) continue;
            // A glyph's place in the font's table is also its place in the rim table, so both must
            // come from the same font with its glyphs in the same order. The bounds check skips
            // glyphs without an entry.
            const auto index = static_cast<std::size_t>(g - font->Glyphs.Data);
            if (index < rims.size() && rims[index].visible) {
                const RimGlyph& r = rims[index];
                // One quad is six indices and four vertices, and PrimRectUV() writes into space
                // that must be reserved first.
                dl->PrimReserve(6, 4);
                dl->PrimRectUV(ImVec2(x + r.x0 * scale, y + r.y0 * scale),
                               ImVec2(x + r.x1 * scale, y + r.y1 * scale), ImVec2(r.u0, r.v0),
                               ImVec2(r.u1, r.v1), dark);
            }
            // Advances past glyphs without a rim as well, such as a blank, or the rims would slip
            // out from under the text.
            x += g->AdvanceX * scale;
        }
    }
    // Puts the previous texture back, so the text queued next samples the font again and not the
    // rims.
    dl->PopTextureID();
}

// Reads the window's back buffer, whose contents are undefined after a swap, so call it when the
// frame is drawn but not yet shown.
bool Renderer::writeScreenshot(const std::filesystem::path& file, int widthPx, int heightPx) {
    if (widthPx <= 0 || heightPx <= 0) return false;
    const auto w = static_cast<std::size_t>(widthPx), h = static_cast<std::size_t>(heightPx);
    pixels_.resize(w * h * 4);
    // Drops errors left by earlier calls, so the check after reading reports on this read alone.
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
        // For a height of 960, output row 0 comes from GL row 959.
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
