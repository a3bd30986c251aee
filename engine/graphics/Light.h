#pragma once
// A point light: plain state that effects change and tests read. The renderer keeps its one
// directional light; this one is not drawn.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class Light : public Component {
  public:
    float intensity = 1.0f;
    glm::vec4 color{1.0f};
    float range = 10.0f;
};

}  // namespace eng
