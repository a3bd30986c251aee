#pragma once
// The procedural textures behind every TextureId, made on the CPU (no image files ship).
// - Pixels are RGBA8, rows from v = 0 upwards; every image tiles, the renderer wraps them all.
// - Belt holds one slat per repeat along v, so texScale.y = belt length / slat length.
// - Toppings, the sprites and Shadow have transparent texels; the renderer blends items that
//   use them.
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

// The image and its mip levels down to 1x1 with a box filter like glGenerateMipmap's: each
// level halves the size (an odd last row or column is left out), each texel the rounded mean of
// the 2x2 texels above it. Made on the CPU, the levels upload without a GPU pass, which a
// software rasteriser would first have to compile (about 0.1 s with llvmpipe).
std::vector<TextureImage> makeMipChain(TextureImage base);

// makeMipChain(makeTexture(id)) for every id, by id. Touches no GL, so it may run on any thread.
std::vector<std::vector<TextureImage>> makeAllTextures();

// Whether the image has texels with alpha below 255 (the renderer sorts those with the blended).
bool textureHasAlpha(TextureId id);

}  // namespace eng
