#pragma once
// A sprite: one of the renderer's procedural textures with a tint. Scene files write it as
// {"texture": "SpriteUnlock", "color": [1, 1, 1, 1]}.
#include <glm/glm.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineEnumNames.h"
#include "engine/render/RenderList.h"

namespace eng {

struct Sprite {
    TextureId texture = TextureId::None;
    glm::vec4 color{1.0f};
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

template <>
struct RecordFields<Sprite> {
    static constexpr std::tuple fields{RecordField{"texture", &Sprite::texture},
                                       RecordField{"color", &Sprite::color}};
};

}  // namespace eng
