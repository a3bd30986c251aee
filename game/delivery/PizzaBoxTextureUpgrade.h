#pragma once
// Placeholder until the box texture switcher lands.
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/MeshRenderer.h"

class PizzaBoxTextureUpgrade : public eng::Component {
  public:
    std::vector<eng::Ref<eng::MeshRenderer>> allmaterials;
    void ApplyTexture(eng::TextureId texture) { allmaterials.at(1)->texture = texture; }
};
