#pragma once
// Draws a RenderList: lit, textured unit shapes in 3D, then rects and labels as 2D overlay.
// - Make it after the Window (it needs the GL context) and destroy it before the Window.
// - GL work waits for the first draw with 3D items: the shader program, meshes and textures
//   are made then, so a first frame of text alone costs none of it. Texture pixels can be made
//   beforehand on another thread (makeAllTextures) and handed over; else that draw makes them.
// - 3D items are drawn in few calls: items outside the view are dropped, the rest grouped by
//   texture and shape into instanced draws (stats() tells how many).
// - On a hardware driver 3D is drawn multisampled (MultisampleTarget) and resolved into the back
//   buffer before the overlay; a software rasteriser draws it straight into the back buffer, as
//   four samples a pixel would cost it most of its frame. A draw with no items clears alone.
// - On a software rasteriser frameTook() feeds a frame budget (ResolutionBudget): while frames
//   miss it, 3D is drawn smaller (ScaledTarget) and stretched over the back buffer; the overlay
//   is always drawn at full size on top.
// - draw() goes between Window::beginFrame() and Window::renderUi()/endFrame(): the overlay is
//   queued on ImGui's background draw list, so game ImGui windows stay above the HUD.
// - While a panel is shown (modalShown), all beneath it is drawn darker, as under a veil of 45%
//   black: colours are darkened as they are drawn, which spares a pass over the whole window.
// - draw() allocates nothing once its sort buffers have grown to the largest list seen.
// - Items blend when color.a < 1 or their texture has clear texels; those are drawn last,
//   farthest first, without writing depth.
// - Labels: centred on their point when `centred`, else the point is the text's left end,
//   vertically centred. Each group of labels (in the world, on the screen, on a shown panel)
//   draws its rims (LabelRim) first, then its texts: two passes however many labels.
#include "engine/render/LabelRim.h"
#include "engine/render/MultisampleTarget.h"
#include "engine/render/RenderList.h"
#include "engine/render/ResolutionBudget.h"
#include "engine/render/ScaledTarget.h"
#include "engine/render/Textures.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <utility>
#include <vector>

struct ImFont;
struct ImDrawList;
struct ImVec2;

namespace eng {

// What the last draw() did, for the frame-rate overlay and the benchmarks.
struct RenderStats {
    int drawCalls = 0;  // 3D draw calls (the overlay's are ImGui's)
    int items = 0;      // 3D items drawn
    int culled = 0;     // 3D items outside the view
    int triangles = 0;
    bool multisampled = false;
    float scale = 1.0f;  // of the window's width and height the 3D scene was drawn at
};

class Renderer {
  public:
    using TextureChains = std::vector<std::vector<TextureImage>>;

    // labelFont: Window::labelFont(); null uses ImGui's default font. textures: makeAllTextures()
    // on its way from another thread. labelRim: Window::labelRim(), kept by the caller while the
    // Renderer lives; without it labels draw their rim as copies of their text.
    explicit Renderer(ImFont* labelFont = nullptr, std::future<TextureChains> textures = {},
                      const LabelRim* labelRim = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void draw(const RenderList& list, int widthPx, int heightPx);
    const RenderStats& stats() const { return stats_; }
    // After each drawn frame: the milliseconds it worked (logic, drawing, the swap where it does
    // not wait for the display). Only a software rasteriser's frames pick a scale by them.
    void frameTook(double workMs) {
        if (software_) budget_.Frame(workMs);
    }
    // A label's text in pixels, as drawLabel draws it on a display heightPx high (needs the UI's
    // context, between frames or in one).
    glm::vec2 labelExtent(const LabelItem& label, float heightPx) const;
    // The driver rasterises on the CPU (known from the first draw with 3D items on).
    bool softwareDriver() const { return software_; }

    // Reads the back buffer (call after drawing, before the swap; after Window::renderUi() to
    // include the overlay) and writes it top-down as an RGB PNG. False if it cannot be written.
    bool writeScreenshot(const std::filesystem::path& file, int widthPx, int heightPx);

  private:
    struct ShapeRange {
        std::uintptr_t firstIndexBytes = 0;
        int count = 0;
    };
    // One item's per-instance attributes, as the vertex shader reads them.
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
        glm::vec4 color;
        glm::vec4 uv;  // scale, offset
    };

    // Makes what 3D drawing needs, once.
    void prepare();
    struct Program {
        unsigned id = 0;
        int uViewProj = -1, uLight = -1, uCamera = -1, uTwoSided = -1, uTex = -1, uDim = -1;
    };
    void buildPrograms();
    void useProgram(const Program& p, const glm::mat4& viewProj, glm::vec3 light, glm::vec3 camera);
    void buildMeshes();
    void buildTextures();
    // Opaque, then blended items; drawOnTop() then draws the in-world buttons over them.
    void drawItems(const RenderList& list, const glm::mat4& viewProj, float pixelsPerUnit);
    void drawOnTop(const RenderList& list, const glm::mat4& viewProj);
    void addInstance(const DrawItem& item);
    // looks: texture, shape, detail and mirroring, packed as drawItems packs them.
    void drawBatch(std::uint32_t looks, std::size_t firstInstance, std::size_t count);
    void drawSorted(const std::vector<std::pair<float, std::uint32_t>>& items, std::size_t first);
    void pointInstances(std::size_t offsetBytes);
    void drawOverlay(const RenderList& list);
    // Where a label's text goes and at what size; false when it is not drawn.
    bool placeLabel(ImFont* font, ImVec2 display, const LabelItem& label);
    // Rims, then texts, of the labels placed since the last call.
    // dim: the share of their light left (less than 1 beneath a shown panel).
    void drawPlacedLabels(ImDrawList* dl, ImFont* font, float dim);
    void drawRims(ImDrawList* dl, ImFont* font, float dim);

    bool prepared_ = false;
    std::future<TextureChains> texturePixels_;
    MultisampleTarget multisample_;
    ScaledTarget scaled_;
    ResolutionBudget budget_;
    std::array<Program, 2> programs_{};  // opaque, blended
    const Program* current_ = nullptr;
    bool software_ = false;
    float dim_ = 1.0f;  // this frame's: beneath a shown panel, everything drawn darker
    bool multisampling_ = true;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, instanceVbo_ = 0;
    std::ptrdiff_t instanceCapacity_ = 0;
    // Round shapes in four levels of detail, by their radius on screen: level d while the
    // radius is kDetailFromPx[d] pixels or more, so no edge strays a pixel from the circle.
    static constexpr std::size_t kShapes = kShapeCount, kDetails = 4;
    static constexpr std::array<int, kDetails> kDetailSegments{40, 20, 12, 8};
    static constexpr std::array<float, kDetails - 1> kDetailFromPx{80.0f, 30.0f, 12.0f};
    std::array<ShapeRange, kShapes * kDetails> shapes_{};
    std::array<unsigned, static_cast<std::size_t>(TextureId::Count)> textures_{};

    unsigned boundTexture_ = 0;
    int twoSided_ = -1;
    bool cullFaces_ = false, frontClockwise_ = false;
    RenderStats stats_;

    ImFont* labelFont_ = nullptr;
    const LabelRim* labelRim_ = nullptr;
    unsigned rimTexture_ = 0;
    struct PlacedLabel {
        const LabelItem* label = nullptr;
        float x = 0, y = 0, px = 0;  // top left, whole pixels; text height
    };
    std::vector<PlacedLabel> placed_;
    std::vector<std::uint64_t> opaque_;                     // sort keys (drawItems)
    std::vector<std::uint32_t> itemLooks_;                  // by item index
    std::vector<std::pair<float, std::uint32_t>> blended_;  // view depth, item index
    std::vector<std::pair<float, std::uint32_t>> onTop_;    // view depth, item index
    std::vector<Instance> instances_;                       // opaque ones first, as drawn
    std::vector<std::uint8_t> pixels_;
};

}  // namespace eng
