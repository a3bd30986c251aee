/*
 * Smooths the frame time in Update and turns it into text, size and colour when the GUI pass asks.
 * The events change only member state, which the next FontSize and FormatText calls pick up. Awake
 * must run first, as it places the window and sets the first colour.
 */
#include "game/presentation/FPSLabel.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

void FPSLabel::Awake() {
    world().DontDestroyOnLoad(gameObject());
    m_LabelStyle.alignment = TextAnchor::UpperLeft;
    m_LabelStyle.color = LABEL_COLORS[m_ColorIndex];
    m_HeightPercentage = HEIGHT_PERCENTAGE;
    m_WindowRect.x = LABEL_OFFSET.x;
    m_WindowRect.y = LABEL_OFFSET.y;
    m_LabelText.reserve(32);
}

void FPSLabel::Update() {
    const float dt = static_cast<float>(world().time().unscaledDeltaTime);
    // Each frame closes a tenth of the gap to the newest frame time. Starting from 0, a first
    // frame of 16 ms gives 1.6 ms, so the label needs some frames to settle.
    m_DeltaTime += (dt - m_DeltaTime) * 0.1f;
}

void FPSLabel::PointerButtons(bool primaryDown, bool primaryHeld, bool secondaryDown,
                              bool secondaryHeld) {
    // One condition covers both orders of pressing, so the label flips once even if both halves
    // are true.
    if ((primaryDown && secondaryHeld) || (secondaryDown && primaryHeld))
        m_ShowLabel = !m_ShowLabel;
}

int FPSLabel::FontSize(float screenHeightPx) {
    // The size follows the screen height and drops the fraction: 0.05 of 1080 pixels is 54.
    m_LabelStyle.fontSize = static_cast<int>(m_HeightPercentage * screenHeightPx);
    return m_LabelStyle.fontSize;
}

const std::string& FPSLabel::FormatText() {
    // The buffer is reused, so the returned reference shows new text after the next call.
    m_LabelText.clear();
    const float fps = 1.0f / m_DeltaTime;
    if (m_ShowMSec) {
        fmt::format_to(std::back_inserter(m_LabelText), "{:.1f} ms ({:.0f} fps)",
                       m_DeltaTime * 1000.0f, fps);
    } else {
        fmt::format_to(std::back_inserter(m_LabelText), "{:.0f} fps", fps);
    }
    return m_LabelText;
}

void FPSLabel::SetWindowSize(float textWidth, float textHeight) {
    m_WindowRect.width = textWidth + 5.0f;
    m_WindowRect.height = textHeight + LABEL_OFFSET_Y + 5.0f;
}

void FPSLabel::HandleGuiEvent(const GuiEvent& e) {
    const bool inside = m_WindowRect.Contains(e.mousePosition);
    const bool doubleClick = e.used && e.clickCount == 2;
    if (inside && doubleClick) {
        if (e.button == 0) {
            m_ShowMSec = !m_ShowMSec;
        } else if (e.button == 1) {
            // The modulo leads from the last colour, index 4, back to index 0.
            m_ColorIndex = (m_ColorIndex + 1) % static_cast<int>(LABEL_COLORS.size());
            m_LabelStyle.color = LABEL_COLORS[m_ColorIndex];
        }
    } else if (e.button == 2 && e.clickCount == 2) {
        // The reset works with the pointer outside the window, so a label dragged away can be
        // brought back. It leaves colour and text mode alone.
        m_HeightPercentage = HEIGHT_PERCENTAGE;
        m_WindowRect.x = LABEL_OFFSET.x;
        m_WindowRect.y = LABEL_OFFSET.y;
    } else if (inside && e.type == GuiEvent::Type::ScrollWheel) {
        // Only the scroll's sign counts: each event is one step of 0.01.
        if (e.delta.y < 0) {
            m_HeightPercentage += kScrollStep;
        } else if (e.delta.y > 0) {
            m_HeightPercentage -= kScrollStep;
        }
        m_HeightPercentage = std::clamp(m_HeightPercentage, kMinHeight, kMaxHeight);
    }
}
