#pragma once
// The draggable frame-rate label of test builds. The component keeps all of its state and
// rules; the window client's GUI pass measures and draws it and hands it the GUI's events, so
// tests drive the same rules headless.
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class FPSLabel : public eng::Component {
  public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
        // Left and top edges inside, right and bottom edges outside.
        bool Contains(glm::vec2 p) const {
            return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
        }
    };
    enum class TextAnchor { UpperLeft };
    struct GuiStyle {
        int fontSize = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        glm::vec4 color{1.0f};
    };
    // One event of the GUI pass, in GUI pixels from the top left.
    struct GuiEvent {
        enum class Type { None, MouseDown, ScrollWheel };
        Type type = Type::None;
        int button = 0;  // 0 primary, 1 secondary, 2 middle
        int clickCount = 0;
        glm::vec2 mousePosition{0.0f};
        glm::vec2 delta{0.0f};  // scroll
        bool used = false;      // the window has consumed it
    };

    static constexpr float LABEL_OFFSET_Y = 20.0f;
    static constexpr float HEIGHT_PERCENTAGE = 0.05f;
    static constexpr float kMinHeight = 0.02f, kMaxHeight = 0.25f, kScrollStep = 0.01f;
    static inline const glm::vec2 LABEL_OFFSET{20.0f, 20.0f};
    static inline const std::array<glm::vec4, 5> LABEL_COLORS{
        glm::vec4(1, 1, 1, 1), glm::vec4(0, 0, 1, 1), glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1),
        glm::vec4(0, 0, 0, 1)};

    bool m_ShowLabel = true;
    bool m_ShowMSec = true;
    float m_HeightPercentage = HEIGHT_PERCENTAGE;
    float m_DeltaTime = 0.0f;
    int m_ColorIndex = 0;
    std::string m_LabelText;
    Rect m_WindowRect;
    GuiStyle m_LabelStyle;

    void Awake() override;
    void Update() override;

    // The GUI pass, in its order: font size, text, window size, the window's own rectangle
    // back (moved when dragged), then the current event.
    int FontSize(float screenHeightPx);
    const std::string& FormatText();
    void SetWindowSize(float textWidth, float textHeight);
    void SetWindowRect(const Rect& r) { m_WindowRect = r; }
    void HandleGuiEvent(const GuiEvent& e);
    // Both buttons: one went down while the other was held.
    void PointerButtons(bool primaryDown, bool primaryHeld, bool secondaryDown, bool secondaryHeld);
};
