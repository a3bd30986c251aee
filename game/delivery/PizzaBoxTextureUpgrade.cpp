/*
 * Sets the texture of one box's second renderer, first detaching any material it shares.
 */
#include "game/delivery/PizzaBoxTextureUpgrade.h"

#include "engine/graphics/Material.h"

void PizzaBoxTextureUpgrade::ApplyTexture(eng::TextureId texture) {
    eng::MeshRenderer& r = *allmaterials.at(1);
    if (const eng::Material* shared = r.material.tryGet()) {
        // Colour and scale are copied before the reference is dropped, so the box keeps its look.
        r.color = shared->color;
        r.textureScale = shared->mainTextureScale;
        r.material = nullptr;
    }
    r.texture = texture;
}
