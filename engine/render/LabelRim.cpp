#include "engine/render/LabelRim.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

namespace eng {
namespace {

// Atlas texels to a rim texel, each way: the rim is soft, and labels mostly show smaller than
// the font is rasterised, so half the resolution keeps its look at a quarter of the baking.
constexpr int kRimTexel = 2;
constexpr int kTextureWidth = 512;
constexpr int kGap = 2;  // clear texels between rects
constexpr float kOutside = 1e20f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A glyph's texels in the atlas, its size at the rim's resolution and how far its rect grows
// on each side there.
struct Box {
    int sx = 0, sy = 0, sw = 0, sh = 0;  // source in the atlas
    int cw = 0, ch = 0;                  // the glyph in rim texels
    int left = 0, up = 0, right = 0, down = 0;
    int x = 0, y = 0;  // placed in the rim texture
    int width() const { return cw + left + right; }
    int height() const { return ch + up + down; }
};

// Squared distance to the nearest zero of f along one line (Felzenszwalb and Huttenlocher),
// f holding 0 inside and kOutside elsewhere; d gets the result. v and z are scratch of n and
// n + 1.
void distanceLine(const float* f, float* d, int n, int* v, float* z) {
    auto meet = [&](int q, int p) {  // where the parabolas from q and p cross
        return ((f[q] + float(q * q)) - (f[p] + float(p * p))) / float(2 * (q - p));
    };
    int k = 0;
    v[0] = 0;
    z[0] = -kInfinity;
    z[1] = kInfinity;
    for (int q = 1; q < n; ++q) {
        float s = meet(q, v[k]);
        while (s <= z[k]) s = meet(q, v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kInfinity;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < float(q)) ++k;
        const float dq = float(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

// The rim of one glyph into its rect of the rim texture; radius in rim texels.
void bakeGlyph(const Box& b, float radius, const std::uint8_t* atlas, int atlasWidth,
               LabelRim& rim) {
    const int w = b.width(), h = b.height(), n = std::max(w, h);
    const auto at = [w](int x, int y) { return std::size_t(y) * std::size_t(w) + std::size_t(x); };
    // The glyph's coverage over its grown rect, kRimTexel atlas texels to a rim texel.
    std::vector<float> coverage(std::size_t(w) * std::size_t(h), 0.0f);
    for (int y = 0; y < b.ch; ++y) {
        for (int x = 0; x < b.cw; ++x) {
            float sum = 0.0f;
            for (int j = 0; j < kRimTexel; ++j) {
                for (int i = 0; i < kRimTexel; ++i) {
                    const int ax = x * kRimTexel + i, ay = y * kRimTexel + j;
                    if (ax >= b.sw || ay >= b.sh) continue;
                    sum += float(atlas[(std::size_t(b.sy + ay) * std::size_t(atlasWidth) +
                                        std::size_t(b.sx + ax)) *
                                           4 +
                                       3]);
                }
            }
            coverage[at(x + b.left, y + b.up)] = sum / (255.0f * kRimTexel * kRimTexel);
        }
    }
    std::vector<float> grid(coverage.size());
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = coverage[i] >= 0.5f ? 0.0f : kOutside;
    const auto size = static_cast<std::size_t>(n);
    std::vector<float> f(size), d(size), z(size + 1);
    std::vector<int> v(size);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[std::size_t(y)] = grid[at(x, y)];
        distanceLine(f.data(), d.data(), h, v.data(), z.data());
        for (int y = 0; y < h; ++y) grid[at(x, y)] = d[std::size_t(y)];
    }
    for (int y = 0; y < h; ++y) {
        float* row = grid.data() + at(0, y);
        std::copy(row, row + w, f.begin());
        distanceLine(f.data(), row, w, v.data(), z.data());
    }
    const int shadowX = static_cast<int>(std::lround(radius));
    const int shadowY = static_cast<int>(std::lround(radius * 2.0f));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A soft outer edge one texel wide; the glyph's own soft edge under the text.
            const float ring = std::clamp(radius + 0.5f - std::sqrt(grid[at(x, y)]), 0.0f, 1.0f);
            const int fx = x - shadowX, fy = y - shadowY;
            const float shadow = fx >= 0 && fy >= 0 ? coverage[at(fx, fy)] : 0.0f;
            const float a = std::max({ring, coverage[at(x, y)], shadow});
            std::uint8_t* px =
                rim.rgba.data() +
                (std::size_t(b.y + y) * std::size_t(rim.width) + std::size_t(b.x + x)) * 4;
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    }
}

}  // namespace

LabelRim BakeLabelRim(const ImFont& font, const std::uint8_t* atlasRgba, int atlasWidth,
                      int atlasHeight) {
    LabelRim rim;
    if (!atlasRgba || atlasWidth <= 0 || atlasHeight <= 0 || font.Glyphs.empty()) return rim;
    rim.radius = font.FontSize / kRimFraction;
    const auto count = static_cast<std::size_t>(font.Glyphs.Size);
    rim.glyphs.resize(count);
    std::vector<Box> boxes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ImFontGlyph& g = font.Glyphs[static_cast<int>(i)];
        Box& b = boxes[i];
        b.sx = static_cast<int>(std::lround(g.U0 * float(atlasWidth)));
        b.sy = static_cast<int>(std::lround(g.V0 * float(atlasHeight)));
        b.sw = static_cast<int>(std::lround(g.U1 * float(atlasWidth))) - b.sx;
        b.sh = static_cast<int>(std::lround(g.V1 * float(atlasHeight))) - b.sy;
        if (!g.Visible || b.sw <= 0 || b.sh <= 0) continue;
        // Font pixels per atlas texel (1 unless the font is oversampled).
        const float perTexel = (g.X1 - g.X0) / float(b.sw);
        if (perTexel <= 0.0f) continue;
        const float texelRadius = rim.radius / (perTexel * kRimTexel);
        b.cw = (b.sw + kRimTexel - 1) / kRimTexel;
        b.ch = (b.sh + kRimTexel - 1) / kRimTexel;
        b.left = b.up = b.right = static_cast<int>(std::ceil(texelRadius)) + 1;
        b.down = static_cast<int>(std::ceil(texelRadius * 2.0f)) + 1;
        rim.glyphs[i].visible = true;
    }
    // Shelves, tallest rects first.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return boxes[a].height() > boxes[b].height(); });
    int x = kGap, y = kGap, shelf = 0;
    for (std::size_t i : order) {
        if (!rim.glyphs[i].visible) continue;
        Box& b = boxes[i];
        if (x + b.width() + kGap > kTextureWidth) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        b.x = x;
        b.y = y;
        x += b.width() + kGap;
        shelf = std::max(shelf, b.height());
    }
    rim.width = kTextureWidth;
    rim.height = y + shelf + kGap;
    rim.rgba.assign(std::size_t(rim.width) * std::size_t(rim.height) * 4, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (!rim.glyphs[i].visible) continue;
        const Box& b = boxes[i];
        const ImFontGlyph& g = font.Glyphs[static_cast<int>(i)];
        const float perTexel = (g.X1 - g.X0) / float(b.sw) * kRimTexel;  // font px a rim texel
        bakeGlyph(b, rim.radius / perTexel, atlasRgba, atlasWidth, rim);
        RimGlyph& r = rim.glyphs[i];
        r.x0 = g.X0 - float(b.left) * perTexel;
        r.y0 = g.Y0 - float(b.up) * perTexel;
        r.x1 = g.X0 + float(b.cw + b.right) * perTexel;
        r.y1 = g.Y0 + float(b.ch + b.down) * perTexel;
        r.u0 = float(b.x) / float(rim.width);
        r.v0 = float(b.y) / float(rim.height);
        r.u1 = float(b.x + b.width()) / float(rim.width);
        r.v1 = float(b.y + b.height()) / float(rim.height);
    }
    return rim;
}

}  // namespace eng
