#pragma once
// The texture switcher on a box model: the second renderer (the lid) shows the box texture level.
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/render/RenderList.h"

class PizzaBoxTextureUpgrade : public eng::Component {
  public:
    std::vector<eng::Ref<eng::MeshRenderer>> allmaterials;

    // Only this box changes: a shared material on the renderer is replaced by its own settings.
    void ApplyTexture(eng::TextureId texture);
};
