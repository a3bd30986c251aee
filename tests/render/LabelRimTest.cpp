// The labels' baked rim: round every glyph at the rim's radius, the shadow below right, and no
// glyph's rim reaching into another's rect.
#include "engine/render/LabelRim.h"
#include "engine/render/UiFonts.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// One square glyph of side kSide, drawn solid at (kAtX, kAtY) of a small atlas.
constexpr int kAtlas = 96, kAtX = 20, kAtY = 24, kSide = 24;
constexpr float kFontSize = 144.0f;  // a radius of 8 font pixels

// A font made by hand, with no font file. The glyph's quad starts at (2, 10) from the pen while
// its pixels start at (20, 24) in the atlas, so mixing up the two positions would move the rim off
// the points the test samples.
struct SquareFont {
    ImFont font;
    std::vector<std::uint8_t> atlas = std::vector<std::uint8_t>(kAtlas * kAtlas * 4, 0);
    SquareFont() {
        font.FontSize = kFontSize;
        // Texels are row-major with four bytes each, and only the alpha byte at offset 3 is set;
        // the first one is (24 * 96 + 20) * 4 + 3 = 9299.
        for (int y = kAtY; y < kAtY + kSide; ++y)
            for (int x = kAtX; x < kAtX + kSide; ++x)
                atlas[std::size_t(y * kAtlas + x) * 4 + 3] = 255;
        ImFontGlyph g{};
        g.Visible = 1;
        g.Codepoint = 'A';
        g.X0 = 2.0f;
        g.Y0 = 10.0f;
        g.X1 = g.X0 + kSide;
        g.Y1 = g.Y0 + kSide;
        g.U0 = float(kAtX) / kAtlas;
        g.V0 = float(kAtY) / kAtlas;
        g.U1 = float(kAtX + kSide) / kAtlas;
        g.V1 = float(kAtY + kSide) / kAtlas;
        g.AdvanceX = 16.0f;
        font.Glyphs.push_back(g);
        // The blank keeps the square's rect and UVs and differs in its visible flag and codepoint,
        // so the bake can't tell it is blank from an empty rect.
        ImFontGlyph space = g;
        space.Visible = 0;
        space.Codepoint = ' ';
        font.Glyphs.push_back(space);
    }
};

// The rim's alpha at a point given in font pixels from the pen, as a label's quad maps it.
float alphaAt(const eng::LabelRim& rim, float x, float y) {
    const eng::RimGlyph& g = rim.glyphs[0];
    // Linear from quad to texture. A point outside the quad is extrapolated and may still land on
    // a texel of the texture.
    const float u = g.u0 + (x - g.x0) / (g.x1 - g.x0) * (g.u1 - g.u0);
    const float v = g.v0 + (y - g.y0) / (g.y1 - g.y0) * (g.v1 - g.v0);
    // Floor rather than a plain cast: a cast would turn -0.3 into texel 0 and get past the bounds
    // check below.
    const int tx = int(std::floor(u * float(rim.width))),
              ty = int(std::floor(v * float(rim.height)));
    if (tx < 0 || ty < 0 || tx >= rim.width || ty >= rim.height) return 0.0f;
    return float(rim.rgba[std::size_t(ty * rim.width + tx) * 4 + 3]) / 255.0f;
}

TEST(LabelRim, RingsTheGlyphAtItsRadiusWithTheShadowBelowRight) {
    SquareFont f;
    const eng::LabelRim rim = eng::BakeLabelRim(f.font, f.atlas.data(), kAtlas, kAtlas);
    ASSERT_FALSE(rim.empty());
    ASSERT_EQ(rim.glyphs.size(), 2u);
    EXPECT_FALSE(rim.glyphs[1].visible) << "a blank glyph has no rim";
    const float r = kFontSize / eng::kRimFraction;
    // The sample points below are offsets of a pixel or two from this radius, so another rim
    // fraction has to stop the test here.
    ASSERT_FLOAT_EQ(r, 8.0f);
    const eng::RimGlyph& g = rim.glyphs[0];
    ASSERT_TRUE(g.visible);
    const float left = 2.0f, top = 10.0f, right = left + kSide, bottom = top + kSide;
    const float midX = 0.5f * (left + right), midY = 0.5f * (top + bottom);
    // The quad holds the ring and the shadow.
    EXPECT_LE(g.x0, left - r);
    EXPECT_LE(g.y0, top - r);
    EXPECT_GE(g.x1, right + r);
    EXPECT_GE(g.y1, bottom + 2.0f * r);
    struct Case {
        const char* where;
        float x, y, lo, hi;
    };
    // The square spans (2, 10) to (26, 34). The corner point lies 6.5 pixels out both ways, about
    // 9.2 from the corner and so past a round ring of 8, though a square one would cover it. The
    // shadow's point is 6 right and 14 below its corner, out of the ring's reach, so only the
    // shadow can fill it.
    const Case cases[] = {
        {"under the glyph", midX, midY, 1.0f, 1.0f},
        {"inside the ring, left", left - r + 2.0f, midY, 1.0f, 1.0f},
        {"inside the ring, above", midX, top - r + 2.0f, 1.0f, 1.0f},
        {"beyond the ring, left", left - r - 2.0f, midY, 0.0f, 0.0f},
        {"beyond the ring, above", midX, top - r - 2.0f, 0.0f, 0.0f},
        {"round a corner, not square", left - r + 1.5f, top - r + 1.5f, 0.0f, 0.0f},
        {"the shadow, below right", right + r - 2.0f, bottom + 2.0f * r - 2.0f, 1.0f, 1.0f},
        {"no shadow above right", right + r - 2.0f, top - r + 2.0f, 0.0f, 0.0f},
        {"the rect's border stays clear", g.x0 + 0.25f, g.y0 + 0.25f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const float a = alphaAt(rim, c.x, c.y);
        EXPECT_GE(a, c.lo) << c.where;
        EXPECT_LE(a, c.hi) << c.where;
    }
}

TEST(LabelRim, NothingToBakeGivesAnEmptyRim) {
    SquareFont f;
    // Each call lacks one input: first the pixels, then the glyphs.
    EXPECT_TRUE(eng::BakeLabelRim(f.font, nullptr, kAtlas, kAtlas).empty());
    EXPECT_TRUE(eng::BakeLabelRim(ImFont{}, f.atlas.data(), kAtlas, kAtlas).empty());
}

// The game's label font: every glyph's rim in a rect of its own, inside the texture, and large
// enough for the ring and the shadow.
TEST(LabelRim, GameLabelFontGlyphsEachKeepARectOfTheirOwn) {
    const eng::WindowOptions options;
    const eng::UiFonts fonts =
        eng::BuildUiFonts({options.fontPath, options.titleFontPath, options.iconFontPath},
                          options.uiFontSize, options.labelFontSize);
    ASSERT_NE(fonts.label, nullptr);
    const eng::LabelRim& rim = fonts.labelRim;
    ASSERT_FALSE(rim.empty());
    // Rim glyphs pair with font glyphs by index, which the loop below relies on.
    ASSERT_EQ(rim.glyphs.size(), std::size_t(fonts.label->Glyphs.Size));
    struct Texels {
        int x0, y0, x1, y1;
    };
    std::vector<Texels> rects;
    for (std::size_t i = 0; i < rim.glyphs.size(); ++i) {
        const eng::RimGlyph& r = rim.glyphs[i];
        const ImFontGlyph& g = fonts.label->Glyphs[int(i)];
        ASSERT_EQ(r.visible, g.Visible != 0) << "glyph " << g.Codepoint;
        if (!r.visible) continue;
        EXPECT_LE(r.x0, g.X0 - rim.radius);
        EXPECT_GE(r.y1, g.Y1 + 2.0f * rim.radius);
        // The UVs are texel edges divided by the texture's size; rounding undoes the float error
        // that truncation could turn into one texel less.
        const Texels t{
            int(std::lround(r.u0 * float(rim.width))), int(std::lround(r.v0 * float(rim.height))),
            int(std::lround(r.u1 * float(rim.width))), int(std::lround(r.v1 * float(rim.height)))};
        EXPECT_GE(t.x0, 1);
        EXPECT_GE(t.y0, 1);
        EXPECT_LE(t.x1, rim.width - 1);
        EXPECT_LE(t.y1, rim.height - 1);
        rects.push_back(t);
    }
    // Also keeps the pair check below from passing on an almost empty list.
    ASSERT_GT(rects.size(), 90u) << "Latin letters, digits and signs at least";
    for (std::size_t a = 0; a < rects.size(); ++a) {
        for (std::size_t b = a + 1; b < rects.size(); ++b) {
            const Texels& p = rects[a];
            const Texels& q = rects[b];
            // Strict comparisons: a rect ending at 40 and one starting at 40 count as touching, so
            // at least one texel must lie between neighbours.
            const bool apart = p.x1 < q.x0 || q.x1 < p.x0 || p.y1 < q.y0 || q.y1 < p.y0;
            ASSERT_TRUE(apart) << "rim rects " << a << " and " << b << " touch";
        }
    }
}

}  // namespace
