#pragma once
// Draws a RenderList: lit, textured unit shapes in 3D, then rects and labels as 2D overlay.
// - Make it after the Window (it needs the GL context) and destroy it before the Window.
// - GL work waits for the first draw with 3D items: the shader program, meshes and textures
//   are made then, so a first frame of text alone costs none of it. Texture pixels can be made
//   beforehand on another thread (makeAllTextures) and handed over; else that draw makes them.
// - 3D items are drawn multisampled (MultisampleTarget) and resolved into the back buffer
//   before the overlay; a draw with no items clears the back buffer alone.
// - draw() goes between Window::beginFrame() and Window::renderUi()/endFrame(): the overlay is
//   queued on ImGui's background draw list, so game ImGui windows stay above the HUD.
// - draw() allocates nothing once its sort buffers have grown to the largest list seen.
// - Items blend when color.a < 1 or their texture has clear texels; those are drawn last,
//   farthest first, without writing depth.
// - Labels: centred on their point when `centred`, else the point is the text's left end,
//   vertically centred.
#include "engine/render/MultisampleTarget.h"
#include "engine/render/RenderList.h"
#include "engine/render/Textures.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <utility>
#include <vector>

struct ImFont;
struct ImDrawList;
struct ImVec2;

namespace eng {

class Renderer {
  public:
    using TextureChains = std::vector<std::vector<TextureImage>>;

    // labelFont: Window::labelFont(); null uses ImGui's default font. textures: makeAllTextures()
    // on its way from another thread.
    explicit Renderer(ImFont* labelFont = nullptr, std::future<TextureChains> textures = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void draw(const RenderList& list, int widthPx, int heightPx);

    // Reads the back buffer (call after drawing, before the swap; after Window::renderUi() to
    // include the overlay) and writes it top-down as an RGB PNG. False if it cannot be written.
    bool writeScreenshot(const std::filesystem::path& file, int widthPx, int heightPx);

  private:
    struct ShapeRange {
        std::uintptr_t firstIndexBytes = 0;
        int count = 0;
    };

    // Makes what 3D drawing needs, once.
    void prepare();
    void buildProgram();
    void buildMeshes();
    void buildTextures();
    void drawItems(const RenderList& list, const glm::mat4& viewProj);
    void drawItem(const DrawItem& item);
    void drawOverlay(const RenderList& list);
    void drawLabel(ImDrawList* dl, ImFont* font, ImVec2 display, const LabelItem& label);

    bool prepared_ = false;
    std::future<TextureChains> texturePixels_;
    MultisampleTarget multisample_;
    unsigned program_ = 0;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::array<ShapeRange, 5> shapes_{};
    std::array<unsigned, static_cast<std::size_t>(TextureId::Count)> textures_{};

    int uViewProj_ = -1, uModel_ = -1, uNormal_ = -1, uColor_ = -1, uUv_ = -1;
    int uLight_ = -1, uCamera_ = -1, uTwoSided_ = -1, uTex_ = -1;
    unsigned boundTexture_ = 0;

    ImFont* labelFont_ = nullptr;
    std::vector<std::uint32_t> opaque_;
    std::vector<std::pair<float, std::uint32_t>> blended_;  // view depth, item index
    std::vector<std::uint8_t> pixels_;
};

}  // namespace eng
