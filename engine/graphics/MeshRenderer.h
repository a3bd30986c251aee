#pragma once
// Draws its object as a unit shape (scaled by the transform) with its own colour, or with a
// shared material's when one is set. Headless it is plain state that tests can read.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/graphics/Material.h"
#include "engine/render/RenderList.h"
#include "engine/tween/TweenManager.h"

namespace eng {

class MeshRenderer : public Component, public IColorTarget {
  public:
    Shape shape = Shape::Box;
    glm::vec4 color{1.0f};
    TextureId texture = TextureId::None;
    glm::vec2 textureScale{1.0f};
    Ref<Material> material;  // overrides colour and texture when set

    glm::vec4 getColor() const override { return color; }
    void setColor(const glm::vec4& c) override { color = c; }
};

}  // namespace eng
