#pragma once
// What one frame shows, handed from the game to the renderer. The game fills it from the scene;
// the renderer only reads it. Strings in labels point into scene state that outlives the frame.
// Capacity is reserved once; clear() keeps it, so filling a frame allocates nothing.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// Bevel: a box with cut edges; Dome: a rounded top on a flat base; Torus: a ring (Meshes.h).
enum class Shape : std::uint8_t { Box, Cylinder, Sphere, Cone, Quad, Bevel, Dome, Torus };
inline constexpr std::size_t kShapeCount = 8;

// Procedural textures the renderer makes at start (no image files ship with the game).
enum class TextureId : std::uint8_t {
    None,  // plain colour
    Belt,  // conveyor slats: wraps, scrolled by texOffset
    Box0,  // pizza box looks, one per box texture level
    Box1,
    Box2,
    Box3,
    Box4,
    Box5,
    Toppings,  // scattered dots for the topping form
    Checker,   // floors
    // Round badges for in-world buttons, transparent around the badge.
    SpriteUnlock,      // can be bought: open padlock on green
    SpriteLock,        // too dear: closed padlock on grey
    SpriteVideo,       // free with a video: play mark on orange
    SpriteUpgrade,     // upgrade can be bought: arrow on green
    SpriteUpgradeOff,  // upgrade too dear: arrow on grey
    SpriteMax,         // every level bought: star on gold
    SpriteVideoIcon,   // small play mark beside a button
    Shadow,            // a soft dark blot fading out to its edge, laid under objects
    Count
};

struct DrawItem {
    glm::mat4 model{1.0f};  // world matrix of a unit shape centred at the origin
    glm::vec4 color{1.0f};  // multiplies the texture; alpha < 1 blends
    glm::vec2 texOffset{0.0f};
    glm::vec2 texScale{1.0f};
    Shape shape = Shape::Box;
    TextureId texture = TextureId::None;
    bool onTop = false;  // an in-world button or icon: drawn over the 3D scene, never hidden
    const void* source = nullptr;  // the scene object of an in-world button or icon
};

struct LabelItem {
    std::string_view text;
    glm::vec2 screen{0.5f};  // normalised, origin bottom left
    float size = 0.04f;      // text height as a fraction of the screen height
    glm::vec4 color{1.0f};
    bool centred = true;
    bool worldSpace = false;       // follows an object: drawn under the screen panels
    bool modal = false;            // part of a shown panel: drawn over everything else
    bool wholeOrHidden = false;    // not drawn at all rather than cut by the window's side
    bool onTop = false;            // a world label drawn over the other world labels
    bool overPanels = false;       // a screen notice drawn over a shown panel, not dimmed
    const void* source = nullptr;  // the scene object it shows, for the summary's rectangles
};

// A label's left end in pixels, from its width as drawn, in a window widthPx wide.
inline float LabelLeftPx(const LabelItem& label, float extentX, float widthPx) {
    return label.screen.x * widthPx - (label.centred ? 0.5f * extentX : 0.0f);
}

// False for a label to be read whole that the window's side would cut.
inline bool LabelShown(const LabelItem& label, float extentX, float widthPx) {
    if (!label.wholeOrHidden) return true;
    const float left = LabelLeftPx(label, extentX, widthPx);
    return left >= 0.0f && left + extentX <= widthPx;
}

// A screen-space filled rectangle (UI images, progress bars), drawn under the labels.
struct RectItem {
    glm::vec2 min{0.0f}, max{0.0f};  // normalised, origin bottom left
    glm::vec4 color{1.0f};
    bool modal = false;  // part of a shown panel: drawn over a dimmed screen
    const void* source = nullptr;
    float rounding = 0.0f;  // corner radius, a share of the shorter side
};

struct CameraView {
    glm::vec3 position{0.0f, 10.0f, 10.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // looks along its local -z
    float fovYDegrees = 60.0f;
    float nearPlane = 0.5f;
    float farPlane = 5000.0f;
};

struct RenderList {
    CameraView camera;
    glm::vec4 clearColor{0.55f, 0.7f, 0.85f, 1.0f};
    glm::vec3 lightDirection{-0.3f, -1.0f, -0.4f};  // towards which the light shines
    std::vector<DrawItem> items;
    std::vector<RectItem> rects;
    std::vector<LabelItem> labels;
    // A panel is shown: what is not part of it is dimmed and drawn beneath it.
    bool modalShown = false;

    void clear() {
        items.clear();
        rects.clear();
        labels.clear();
        modalShown = false;
    }
};

}  // namespace eng
