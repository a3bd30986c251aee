#pragma once
// The procedural textures behind every TextureId, made on the CPU (no image files ship).
// - Pixels are RGBA8, rows from v = 0 upwards; every image tiles, the renderer wraps them all.
// - Belt holds one slat per repeat along v, so texScale.y = belt length / slat length.
// - Toppings is the only one with transparent texels; the renderer blends items that use it.
// - Same id, same pixels: the noise is seeded, never taken from the clock.
#include "engine/render/RenderList.h"

#include <cstdint>
#include <vector>

namespace eng {

struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
};

TextureImage makeTexture(TextureId id);

// Whether the image has texels with alpha below 255 (the renderer sorts those with the blended).
bool textureHasAlpha(TextureId id);

}  // namespace eng
