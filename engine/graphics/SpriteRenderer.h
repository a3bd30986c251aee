#pragma once
// Draws its sprite on a square that always faces the camera, centred on its object, `size`
// world units across (times the object's scale). In-world buttons and icons use it.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/graphics/Sprite.h"

namespace eng {

class SpriteRenderer : public Component {
  public:
    Sprite sprite;
    glm::vec2 size{10.0f, 10.0f};
};

}  // namespace eng
