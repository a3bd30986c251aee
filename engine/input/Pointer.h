#pragma once
// The primary pointer as the game reads it: position in pixels (origin bottom left), whether it
// is held, and the press and release edges of this frame. The window client or the script fills
// it before each frame; touch input components read it.
#include <glm/glm.hpp>

namespace eng {

struct Pointer {
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};  // where the pointer last went down
    glm::vec2 screenSize{540.0f, 960.0f};
    float uiScale = 1.0f;  // the player's size for the screen UI (UiCanvas)
    bool held = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    int touchCount() const { return held || released ? 1 : 0; }
    float axisMouseX = 0.0f;  // horizontal movement this frame, in the engine's "Mouse X" units
    // Off: only the first finger counts, a second one makes no events of its own. The window
    // client's touch input follows its first finger either way.
    bool multiTouchEnabled = true;
    // "Mouse X" reads a tenth of the pixels moved, from the mouse, a finger or a script's drag.
    static constexpr float kMouseXPerPixel = 0.1f;

    void beginFrame() {
        pressed = false;
        released = false;
        axisMouseX = 0.0f;
    }
};

}  // namespace eng
