#pragma once
// A screen-space button: listeners run in order when it is pressed while its object is active
// and it is interactable. Listeners are bound at start by the components that own them.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"

namespace eng {

class Label;

class Button : public Component {
  public:
    bool interactable = true;
    glm::vec2 screenMin{0.0f}, screenMax{0.0f};  // normalised, origin bottom left
    glm::vec4 color{0.9f, 0.9f, 0.9f, 1.0f};
    float rounding = 0.25f;  // corner radius, a share of the shorter side (0.5: a pill)
    std::vector<Callback> onClick;

    void AddListener(Callback c) { onClick.push_back(c); }
    // Returns false when the press was refused (hidden or not interactable).
    bool Press();
    // The label on the button's object or a direct child of it, shown or not; null if none.
    Label* label() const;
};

}  // namespace eng
