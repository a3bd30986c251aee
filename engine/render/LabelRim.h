#pragma once
// The dark rim and drop shadow labels wear, baked once from the label font's glyphs into a
// texture of their own, so a label costs two passes (rim, then text) instead of a copy of its
// text for each direction of the rim.
// - BakeLabelRim() reads the atlas's RGBA pixels (after GetTexDataAsRGBA32) and needs neither
//   GL nor an ImGui context: the font thread bakes it along with the atlas.
// - Each of the font's glyphs gets a rect in the rim texture: the glyph grown round by the rim's
//   radius, with the shadow below right; `glyphs` runs parallel to the font's Glyphs, so a glyph
//   found by ImFont::FindGlyph names its rim by its index.
// - Baked at half the atlas's resolution: the rim is soft and labels mostly show smaller than
//   the font is rasterised.
// - Rects keep clear texels between them, so filtering never mixes two glyphs' rims.
#include <cstdint>
#include <vector>

struct ImFont;

namespace eng {

struct RimGlyph {
    bool visible = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad in font pixels from the pen, as ImFontGlyph
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the rim texture
};

struct LabelRim {
    std::vector<std::uint8_t> rgba;  // white; alpha the rim and shadow
    int width = 0, height = 0;
    float radius = 0.0f;  // in font pixels
    std::vector<RimGlyph> glyphs;
    bool empty() const { return glyphs.empty() || width <= 0 || height <= 0; }
};

// The rim's radius is the font's size / kRimFraction; the shadow falls a radius right and two
// down, as the shadow of a raised label.
inline constexpr float kRimFraction = 18.0f;

LabelRim BakeLabelRim(const ImFont& font, const std::uint8_t* atlasRgba, int atlasWidth,
                      int atlasHeight);

}  // namespace eng
