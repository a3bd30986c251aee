#pragma once
// A material shared by renderers: colour, texture and its offset. The belt scrolls by moving
// mainTextureOffset. Materials sit as components on objects under a "Materials" root, so
// scene files refer to them by path like any other component.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/RenderList.h"

namespace eng {

class Material : public Component {
  public:
    glm::vec4 color{1.0f};
    TextureId texture = TextureId::None;
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec2 mainTextureScale{1.0f};
};

}  // namespace eng
