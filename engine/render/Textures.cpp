/*
 * Computes texture pixels on the CPU from formulas, with no image files and no GL calls.
 * makeTexture() picks a painter by id; the painter fills a Canvas of float colours, layers shapes
 * on it through coverage functions, and image() turns the result into bytes. makeMipChain() halves
 * that image down to one texel, and makeAllTextures() does so for each id in order. Shapes are
 * placed in coordinates from 0 to 1, with y upwards, whatever the canvas size. No mutable state is
 * shared and the seeds are fixed, so repeated runs give the same pixels.
 */
#include "engine/render/Textures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Unsigned arithmetic, so overflow wraps by definition. The shifts carry high bits down into the
// low 16, which are all that noise() keeps.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Gives 0 to 1, both ends included. Callers pass 0 for x to get one value for a whole row, and
// another seed for a pattern that must not follow the first.
float noise(int x, int y, std::uint32_t seed) {
    return static_cast<float>(
               hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xffffu) /
           65535.0f;
}

// Small deterministic generator for scattering.
struct Rng {
    // Must not start at zero: the shifts and xors turn zero into zero, and next() would return 0
    // for good.
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // 24 bits fit a float exactly, so the result stays below 1 and is not rounded up to it.
        return static_cast<float>(state & 0xffffffu) / 16777216.0f;
    }
};

struct Canvas {
    int w, h;
    // Row by row, w texels to a row; the colour is not multiplied by its alpha.
    std::vector<glm::vec4> px;

    Canvas(int width, int height, glm::vec4 fill) : w(width), h(height), px(width * height, fill) {}

    glm::vec4& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
    // Measured at texel centres, so a 256-texel row runs from 0.002 to 0.998 and never touches 0
    // or 1.
    glm::vec2 uv(int x, int y) const { return {(x + 0.5f) / w, (y + 0.5f) / h}; }

    // Hands f the texel by reference, so it can shade the colour already there as well as replace
    // it.
    template <class F>
    void each(F&& f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f(x, y, uv(x, y), at(x, y));
    }

    // Paints over with the given coverage (0..1) per texel.
    template <class Coverage>
    void paint(glm::vec4 colour, Coverage&& coverage) {
        each([&](int, int, glm::vec2 p, glm::vec4& c) { blend(c, colour, coverage(p)); });
    }

    // paint() for a shape that covers nothing farther than `reach` from `centre` on the torus:
    // only the texels near it are visited, with the same result.
    template <class Coverage>
    void paintNear(glm::vec4 colour, glm::vec2 centre, float reach, Coverage&& coverage) {
        // Texel i has its centre at (i + 0.5) / n, hence the 0.5 taken off. With c = 0.5, r =
        // 0.125 and n = 16 the bounds 5.5 and 9.5 become texels 4 to 11, while the shape reaches
        // only 6 to 9.
        const auto span = [](float c, float r, int n, int& first, int& last) {
            // A texel of margin on either side; never more than the whole row, or a texel
            // would be painted twice.
            first = static_cast<int>(std::floor((c - r) * n - 0.5f)) - 1;
            last = static_cast<int>(std::ceil((c + r) * n - 0.5f)) + 1;
            if (last - first + 1 > n) first = 0, last = n - 1;
        };
        int x0, x1, y0, y1;
        span(centre.x, reach, w, x0, x1);
        span(centre.y, reach, h, y0, y1);
        for (int yi = y0; yi <= y1; ++yi) {
            // The span may start below 0 or end past the last row. C++ keeps the sign of a
            // remainder, so n is added and the modulo taken again: -3 in 256 rows becomes 253.
            const int y = (yi % h + h) % h;
            for (int xi = x0; xi <= x1; ++xi) {
                const int x = (xi % w + w) % w;
                // The position passed is the wrapped one, so coverage has to measure across the
                // seam itself, as wrapDelta() does; a plain distance would lose the part on the
                // far side.
                blend(at(x, y), colour, coverage(uv(x, y)));
            }
        }
    }

    // Lays colour over c, weighing each by its alpha. With k = 0.5 over a texel of alpha 0.5 the
    // result has alpha 0.75, and the new colour makes up 0.5 / 0.75, two thirds, of it. A clear
    // texel adds nothing of its own colour.
    static void blend(glm::vec4& c, glm::vec4 colour, float coverage) {
        float k = std::clamp(coverage, 0.0f, 1.0f) * colour.a;
        if (k <= 0.0f) return;
        float a = k + c.a * (1.0f - k);
        glm::vec3 rgb = a > 0.0f ? (glm::vec3(colour) * k + glm::vec3(c) * c.a * (1.0f - k)) / a
                                 : glm::vec3(colour);
        c = glm::vec4(rgb, a);
    }

    TextureImage image() const {
        TextureImage img{w, h, std::vector<std::uint8_t>(px.size() * 4)};
        for (std::size_t i = 0; i < px.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                // Shading can lift a channel past 1: the sheen of Box4 takes red to about 0.9 *
                // 1.21 = 1.09, or 278, which would wrap round to 22 in a byte.
                float v = std::clamp(px[i][k], 0.0f, 1.0f);
                img.rgba[i * 4 + k] = static_cast<std::uint8_t>(std::lround(v * 255.0f));
            }
        }
        return img;
    }
};

// Antialiased edge: 1 inside, 0 outside, over about one texel.
float edge(float signedDistance, float texel) {
    // Gives 0.5 on the outline itself, 1 from half a texel inside and 0 from half a texel outside.
    // Passing a larger texel widens the fade into a blur.
    return std::clamp(0.5f - signedDistance / texel, 0.0f, 1.0f);
}

float circle(glm::vec2 p, glm::vec2 centre, float radius, float texel) {
    return edge(glm::length(p - centre) - radius, texel);
}

// Folding the distance about the radius makes a band twice halfWidth across: radius 0.25 with
// halfWidth 0.014 covers 0.236 to 0.264 from the centre.
float ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth, float texel) {
    return edge(std::abs(glm::length(p - centre) - radius) - halfWidth, texel);
}

// Distance on the torus so scattered shapes wrap across the tile seams.
glm::vec2 wrapDelta(glm::vec2 p, glm::vec2 centre) {
    glm::vec2 d = p - centre;
    // Rounding takes off whole tiles and leaves the shorter way round: from a centre at 0.95 to a
    // point at 0.05, -0.9 becomes 0.1.
    return d - glm::round(d);
}

// Distance to an axis-aligned inset frame line.
float frame(glm::vec2 p, float inset, float halfWidth, float texel) {
    float d = std::min({std::abs(p.x - inset), std::abs(p.x - (1.0f - inset)),
                        std::abs(p.y - inset), std::abs(p.y - (1.0f - inset))});
    // The distances above are to endless lines. Without this test they would run on past the
    // frame's corners to the border of the tile.
    bool inside = p.x > inset - halfWidth && p.x < 1.0f - inset + halfWidth &&
                  p.y > inset - halfWidth && p.y < 1.0f - inset + halfWidth;
    return inside ? edge(d - halfWidth, texel) : 0.0f;
}

Canvas cardboard(std::uint32_t seed) {
    const int size = 256;
    Canvas c(size, size, glm::vec4(0.78f, 0.61f, 0.42f, 1.0f));
    c.each([&](int x, int y, glm::vec2 p, glm::vec4& col) {
        // Fibres run along u; a row tint plus fine speckle.
        float fibre = (noise(0, y, seed) - 0.5f) * 0.06f + (noise(x, y, seed + 1) - 0.5f) * 0.05f;
        float border = std::min({p.x, p.y, 1.0f - p.x, 1.0f - p.y});
        // Darkens the outer 9 texels of each side. All the tints multiply the base, so its hue
        // stays: a fold texel without noise keeps 0.88 of its brightness.
        float fold = border < 0.035f ? -0.12f : 0.0f;
        col = glm::vec4(glm::vec3(col) * (1.0f + fibre + fold), 1.0f);
    });
    c.paint({0.55f, 0.41f, 0.26f, 0.7f},
            [&](glm::vec2 p) { return frame(p, 0.09f, 0.004f, 1.0f / size); });
    return c;
}

Canvas boxLook(TextureId id) {
    // Has to match the size of the canvases below and of cardboard(), or the edges turn jagged or
    // soft.
    const float texel = 1.0f / 256.0f;
    switch (id) {
        case TextureId::Box1: {
            Canvas c = cardboard(11);
            c.paint({0.80f, 0.13f, 0.11f, 1.0f},
                    [&](glm::vec2 p) { return edge(std::abs(p.y - 0.5f) - 0.13f, texel); });
            // The inner abs mirrors the tile about its middle and the outer one makes a line, so a
            // single expression draws two stripes, 0.016 wide, centred at y 0.345 and 0.655.
            c.paint({0.97f, 0.94f, 0.86f, 1.0f}, [&](glm::vec2 p) {
                return edge(std::abs(std::abs(p.y - 0.5f) - 0.155f) - 0.008f, texel);
            });
            return c;
        }
        case TextureId::Box2: {
            Canvas c = cardboard(12);
            const glm::vec2 mid{0.5f, 0.5f};
            c.paint({0.78f, 0.12f, 0.10f, 1.0f},
                    [&](glm::vec2 p) { return circle(p, mid, 0.3f, texel); });
            c.paint({0.98f, 0.95f, 0.88f, 1.0f},
                    [&](glm::vec2 p) { return ring(p, mid, 0.25f, 0.014f, texel); });
            // A slice wedge pointing down inside the logo.
            c.paint({0.98f, 0.78f, 0.22f, 1.0f}, [&](glm::vec2 p) {
                glm::vec2 d = p - glm::vec2(0.5f, 0.4f);
                // With x passed first the angle is measured from the y axis, so the wedge opens
                // evenly to both sides of it from its tip at (0.5, 0.4).
                float angle = std::atan2(d.x, d.y);
                // The fade here is in radians, not texels. Multiplying it by the disc below keeps
                // only what lies in both.
                float inWedge = edge(std::abs(angle) - 0.42f, 0.02f);
                return inWedge * edge(glm::length(d) - 0.2f, texel);
            });
            return c;
        }
        case TextureId::Box3: {
            Canvas c(256, 256, glm::vec4(1.0f));
            static constexpr glm::vec3 kStripes[3] = {
                {0.13f, 0.52f, 0.24f}, {0.96f, 0.94f, 0.88f}, {0.80f, 0.14f, 0.12f}};
            c.each([&](int x, int y, glm::vec2 p, glm::vec4& col) {
                // 12 stripes per tile keeps the three-colour cycle seamless.
                float s = (p.x + p.y) * 12.0f;
                // Both coordinates are positive, so the remainder is a valid index: at (0.5, 0.4)
                // s is 10.8 and the band 10 % 3 = 1, the pale stripe.
                int band = static_cast<int>(std::floor(s)) % 3;
                float shade = 1.0f + (noise(x, y, 13) - 0.5f) * 0.05f;
                col = glm::vec4(kStripes[band] * shade, 1.0f);
            });
            c.paint({0.25f, 0.2f, 0.15f, 0.5f}, [&](glm::vec2 p) {
                float border = std::min({p.x, p.y, 1.0f - p.x, 1.0f - p.y});
                return border < 0.03f ? 1.0f : 0.0f;
            });
            return c;
        }
        case TextureId::Box4: {
            Canvas c(256, 256, glm::vec4(1.0f));
            c.each([&](int x, int y, glm::vec2 p, glm::vec4& col) {
                // Both waves make whole periods across the tile, one and three, so the sheen joins
                // up at the seams.
                float sheen = 0.16f * std::sin(2.0f * kPi * (p.x + p.y)) +
                              0.05f * std::sin(6.0f * kPi * (p.x - p.y));
                float brushed = (noise(0, y, 14) - 0.5f) * 0.08f + (noise(x, y, 15) - 0.5f) * 0.03f;
                col = glm::vec4(glm::vec3(0.90f, 0.70f, 0.24f) * (1.0f + sheen + brushed), 1.0f);
            });
            const glm::vec2 mid{0.5f, 0.5f};
            c.paint({0.62f, 0.42f, 0.08f, 1.0f},
                    [&](glm::vec2 p) { return frame(p, 0.07f, 0.012f, texel); });
            c.paint({0.62f, 0.42f, 0.08f, 1.0f},
                    [&](glm::vec2 p) { return ring(p, mid, 0.22f, 0.018f, texel); });
            c.paint({1.0f, 0.93f, 0.62f, 1.0f},
                    [&](glm::vec2 p) { return circle(p, mid, 0.1f, texel); });
            return c;
        }
        case TextureId::Box5: {
            Canvas c(256, 256, glm::vec4(1.0f));
            c.each([&](int x, int y, glm::vec2, glm::vec4& col) {
                // A swing of a quarter stays faint on so dark a base: red 0.11 moves by 0.014 at
                // most.
                float grain = (noise(x, y, 16) - 0.5f) * 0.25f;
                col = glm::vec4(glm::vec3(0.11f, 0.10f, 0.13f) * (1.0f + grain), 1.0f);
            });
            const glm::vec4 gold{0.86f, 0.68f, 0.28f, 1.0f};
            const glm::vec2 mid{0.5f, 0.5f};
            c.paint(gold, [&](glm::vec2 p) { return frame(p, 0.08f, 0.006f, texel); });
            c.paint(gold, [&](glm::vec2 p) { return frame(p, 0.11f, 0.003f, texel); });
            c.paint(gold, [&](glm::vec2 p) { return ring(p, mid, 0.14f, 0.01f, texel); });
            c.paint(gold, [&](glm::vec2 p) { return circle(p, mid, 0.06f, texel); });
            return c;
        }
        // Of the ids makeTexture() sends here only Box0 is left, which stays plain cardboard.
        default:
            return cardboard(10);
    }
}

Canvas belt() {
    const int size = 64;
    Canvas c(size, size, glm::vec4(1.0f));
    c.each([&](int x, int y, glm::vec2 p, glm::vec4& col) {
        float v = p.y;
        glm::vec3 rgb;
        // One slat and one gap to a tile: 55 rows of slat, then 9 of gap, so repeating the texture
        // gives a row of slats.
        if (v > 0.86f) {
            rgb = glm::vec3(0.06f, 0.06f, 0.07f);  // gap between slats
        } else {
            rgb = glm::vec3(0.19f, 0.19f, 0.205f);
            if (v > 0.06f && v < 0.2f) rgb = glm::vec3(0.33f, 0.33f, 0.35f);  // worn ridge
            rgb *= 1.0f + (noise(x, y, 20) - 0.5f) * 0.12f;
        }
        // Comes after the slat and gap colours, so the rails run unbroken across both and carry no
        // noise.
        if (p.x < 0.05f || p.x > 0.95f) rgb = glm::vec3(0.47f, 0.48f, 0.50f);  // side rails
        col = glm::vec4(rgb, 1.0f);
    });
    return c;
}

Canvas toppings() {
    const int size = 256;
    const float texel = 1.0f / size;
    // Bleed a sauce-like tone into clear texels so filtering does not darken the dot rims.
    Canvas c(size, size, glm::vec4(0.75f, 0.3f, 0.15f, 0.0f));
    // One generator serves all the scattering, three numbers to a shape, so changing a count moves
    // every shape scattered after it.
    Rng rng{0x5eed1234u};
    auto scatter = [&](int count, float radius, glm::vec3 colour, glm::vec3 rim) {
        for (int i = 0; i < count; ++i) {
            // Braces evaluate from left to right, so x is drawn before y whatever the compiler; a
            // call in parentheses would leave that order open.
            glm::vec2 centre{rng.next(), rng.next()};
            float r = radius * (0.8f + 0.4f * rng.next());
            // Edges fade out within half a texel past the radius.
            const float reach = r + texel;
            c.paintNear(glm::vec4(rim, 1.0f), centre, reach, [&](glm::vec2 p) {
                return edge(glm::length(wrapDelta(p, centre)) - r, texel);
            });
            // Covers the inner 0.8 of the radius and leaves the rest of the first disc showing as
            // a rim. Being smaller, it fits the same reach.
            c.paintNear(glm::vec4(colour, 1.0f), centre, reach, [&](glm::vec2 p) {
                return edge(glm::length(wrapDelta(p, centre)) - r * 0.8f, texel);
            });
        }
    };
    // Later kinds are painted over earlier ones where they overlap, so the smallest go last.
    scatter(14, 0.055f, {0.78f, 0.14f, 0.09f}, {0.55f, 0.08f, 0.05f});  // pepperoni
    scatter(26, 0.022f, {0.28f, 0.62f, 0.18f}, {0.16f, 0.4f, 0.1f});    // peppers
    scatter(30, 0.015f, {0.99f, 0.86f, 0.22f}, {0.85f, 0.65f, 0.1f});   // corn
    return c;
}

Canvas checker() {
    const int size = 128;
    Canvas c(size, size, glm::vec4(1.0f));
    c.each([&](int x, int y, glm::vec2 p, glm::vec4& col) {
        // Light where both coordinates fall in the same half, which sets two light and two dark
        // squares corner to corner and lets the tile repeat.
        bool light = (p.x < 0.5f) == (p.y < 0.5f);
        glm::vec3 rgb = light ? glm::vec3(0.86f, 0.84f, 0.80f) : glm::vec3(0.70f, 0.68f, 0.65f);
        float fx = std::fmod(p.x * 2.0f, 1.0f), fy = std::fmod(p.y * 2.0f, 1.0f);
        float grout = std::min({fx, fy, 1.0f - fx, 1.0f - fy});
        // A square is 64 texels wide, so this takes one texel along each side, and two where
        // squares meet.
        if (grout < 0.02f) rgb = glm::vec3(0.52f, 0.50f, 0.47f);
        rgb *= 1.0f + (noise(x, y, 30) - 0.5f) * 0.05f;
        col = glm::vec4(rgb, 1.0f);
    });
    return c;
}

// Signed distance to a rounded box of half size `half` and corner radius `r`, centred at c.
float roundedBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    // q is how far p lies beyond a box shrunk by r. Outside, the length of its positive part
    // rounds the corners; inside, the larger component gives the nearest side; taking off r grows
    // the box back. For half (0.17, 0.13) and r 0.03 the centre has q (-0.14, -0.10) and the
    // distance -0.13.
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Signed distance to the triangle a, b, c (counter-clockwise).
float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    float d = -1e9f;
    const glm::vec2 v[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 e = v[(i + 1) % 3] - v[i];
        // Points outwards only while the corners run counter-clockwise; the other order would flip
        // the sign. Two equal corners would leave nothing to normalise.
        const glm::vec2 n = glm::normalize(glm::vec2(e.y, -e.x));
        // The largest of the three is negative only when p is inside every edge. Beyond a corner
        // it is less than the true distance, which keeps the corners sharp.
        d = std::max(d, glm::dot(p - v[i], n));
    }
    return d;
}

// A round badge with a light rim and a soft shadow below, transparent outside.
Canvas badge(glm::vec3 fill, float radius = 0.44f) {
    const int size = 128;
    const float texel = 1.0f / size;
    // Clear texels keep the fill's colour, which filtering mixes into the rim, while blend()
    // ignores it under new paint.
    Canvas c(size, size, glm::vec4(fill, 0.0f));
    // With radius 0.44 the disc reaches up to y 0.96 and its shadow down to about 0.04, so there
    // is little room for a larger one.
    const glm::vec2 centre{0.5f, 0.52f};
    // Goes first, so that the discs hide all of it but the fringe below them.
    c.paint({0.0f, 0.0f, 0.0f, 0.35f}, [&](glm::vec2 p) {
        return circle(p, centre - glm::vec2(0.0f, 0.03f), radius, texel * 3);
    });
    c.paint(glm::vec4(glm::vec3(1.0f), 1.0f),
            [&](glm::vec2 p) { return circle(p, centre, radius, texel); });
    // Smaller than the white disc by 0.05, which is what leaves the rim.
    c.paint(glm::vec4(fill, 1.0f),
            [&](glm::vec2 p) { return circle(p, centre, radius - 0.05f, texel); });
    // A lighter upper half reads as a raised button.
    c.paint(glm::vec4(glm::min(fill + glm::vec3(0.12f), glm::vec3(1.0f)), 0.6f), [&](glm::vec2 p) {
        return circle(p, centre, radius - 0.05f, texel) * (p.y > centre.y ? 1.0f : 0.0f);
    });
    return c;
}

void padlock(Canvas& c, bool open, glm::vec4 ink) {
    const float texel = 1.0f / static_cast<float>(c.w);
    const glm::vec2 body{0.5f, 0.42f};
    // Opening moves the shackle right and up. Its right leg, at x 0.68 to 0.74, then clears the
    // body, which ends at 0.67.
    const glm::vec2 shackle = open ? glm::vec2(0.60f, 0.62f) : glm::vec2(0.5f, 0.58f);
    c.paint(ink, [&](glm::vec2 p) {
        // Only the upper half of the ring: the body covers the rest.
        const float r = ring(p, shackle, 0.11f, 0.03f, texel);
        // Below the cut only the parts more than 0.08 from the shackle's axis stay: the sides run
        // down as legs, and the arc that would close the ring is dropped.
        return p.y > shackle.y - 0.02f ? r : (std::abs(p.x - shackle.x) > 0.08f ? r : 0.0f);
    });
    // Painted after the shackle and before the keyhole, which would vanish under it.
    c.paint(ink, [&](glm::vec2 p) {
        return edge(roundedBox(p, body, {0.17f, 0.13f}, 0.03f), texel);
    });
    c.paint({0.15f, 0.15f, 0.15f, 0.8f},
            [&](glm::vec2 p) { return circle(p, body, 0.03f, texel); });
}

void playMark(Canvas& c, glm::vec2 centre, float s, glm::vec4 ink) {
    const float texel = 1.0f / static_cast<float>(c.w);
    // The corners go counter-clockwise, as triangle() needs. With centre x 0.52 and s 0.2 the mark
    // spans x 0.40 to 0.68.
    c.paint(ink, [&](glm::vec2 p) {
        return edge(
            triangle(p, centre + glm::vec2(-0.6f * s, -0.7f * s),
                     centre + glm::vec2(0.8f * s, 0.0f), centre + glm::vec2(-0.6f * s, 0.7f * s)),
            texel);
    });
}

void upArrow(Canvas& c, glm::vec4 ink) {
    const float texel = 1.0f / static_cast<float>(c.w);
    c.paint(ink, [&](glm::vec2 p) {
        return edge(triangle(p, {0.28f, 0.52f}, {0.72f, 0.52f}, {0.5f, 0.78f}), texel);
    });
    // The shaft spans y 0.26 to 0.54 and so runs 0.02 into the head, which leaves no gap where
    // they join.
    c.paint(ink, [&](glm::vec2 p) {
        return edge(roundedBox(p, {0.5f, 0.4f}, {0.09f, 0.14f}, 0.02f), texel);
    });
}

void star(Canvas& c, glm::vec4 ink) {
    const float texel = 1.0f / static_cast<float>(c.w);
    const glm::vec2 centre{0.5f, 0.52f};
    c.paint(ink, [&](glm::vec2 p) {
        const glm::vec2 d = p - centre;
        // The quarter turn makes one point face up. The jump of atan2 by a full turn is five whole
        // periods of the cosine, so it leaves no seam.
        const float a = std::atan2(d.y, d.x) - kPi / 2.0f;
        // Five points: the radius swings between the inner and outer one.
        const float k = std::cos(a * 5.0f) * 0.5f + 0.5f;
        // The radius goes from 0.13 between points to 0.27 at their tips; the power above 1 makes
        // the points slimmer.
        const float r = 0.13f + 0.14f * std::pow(k, 1.5f);
        return edge(glm::length(d) - r, texel);
    });
}

// The billboard shows a sprite's texture turned half way round: drawn mirrored, it reads right.
// Darkest under the middle, gone at the rim: it reads as soft light from above.
Canvas shadow() {
    const int size = 64;
    Canvas c(size, size, glm::vec4(0.0f));
    c.each([&](int, int, glm::vec2 p, glm::vec4& col) {
        const float r = glm::length(p - glm::vec2(0.5f)) / 0.5f;
        // Full strength out to r = 0.4, then a smooth fall to nothing at 1: r = 0.7 gives k = 0.5
        // and alpha 0.3. In the corners r passes 1 and the clamp keeps them clear.
        const float k = std::clamp((1.0f - r) / 0.6f, 0.0f, 1.0f);
        col = glm::vec4(glm::vec3(0.12f, 0.07f, 0.03f), 0.6f * k * k * (3.0f - 2.0f * k));
    });
    return c;
}

Canvas mirrored(Canvas c) {
    for (int y = 0; y < c.h; ++y) {
        // Stops at the middle, as going on would swap each pair back again.
        for (int x = 0; x < c.w / 2; ++x) std::swap(c.at(x, y), c.at(c.w - 1 - x, y));
    }
    return c;
}

Canvas spriteLook(TextureId id) {
    const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const glm::vec3 green{0.2f, 0.66f, 0.26f}, grey{0.5f, 0.52f, 0.55f};
    switch (id) {
        case TextureId::SpriteUnlock: {
            Canvas c = badge(green);
            padlock(c, true, white);
            return c;
        }
        case TextureId::SpriteLock: {
            Canvas c = badge(grey);
            padlock(c, false, {0.88f, 0.88f, 0.88f, 1.0f});
            return c;
        }
        case TextureId::SpriteVideo: {
            Canvas c = badge({0.95f, 0.55f, 0.1f});
            playMark(c, {0.52f, 0.52f}, 0.2f, white);
            return c;
        }
        case TextureId::SpriteUpgrade: {
            Canvas c = badge(green);
            upArrow(c, white);
            return c;
        }
        case TextureId::SpriteUpgradeOff: {
            Canvas c = badge(grey);
            upArrow(c, {0.85f, 0.85f, 0.85f, 1.0f});
            return c;
        }
        case TextureId::SpriteMax: {
            Canvas c = badge({0.93f, 0.72f, 0.1f});
            star(c, white);
            return c;
        }
        // Reached by SpriteVideoIcon: the play mark again, on a smaller red badge.
        default: {
            Canvas c = badge({0.85f, 0.15f, 0.15f}, 0.4f);
            playMark(c, {0.53f, 0.52f}, 0.2f, white);
            return c;
        }
    }
}

}  // namespace

TextureImage makeTexture(TextureId id) {
    switch (id) {
        case TextureId::Belt:
            return belt().image();
        case TextureId::Box0:
        case TextureId::Box1:
        case TextureId::Box2:
        case TextureId::Box3:
        case TextureId::Box4:
        case TextureId::Box5:
            return boxLook(id).image();
        case TextureId::Toppings:
            return toppings().image();
        case TextureId::Checker:
            return checker().image();
        case TextureId::SpriteUnlock:
        case TextureId::SpriteLock:
        case TextureId::SpriteVideo:
        case TextureId::SpriteUpgrade:
        case TextureId::SpriteUpgradeOff:
        case TextureId::SpriteMax:
        case TextureId::SpriteVideoIcon:
            // Turned only once the sprite is finished, so the painters can place their shapes the
            // right way round.
            return mirrored(spriteLook(id)).image();
        case TextureId::Shadow:
            return shadow().image();
        case TextureId::None:
        case TextureId::Count:
            break;
    }
    // None, and Count should it be passed, get a single opaque white texel, so each id yields a
    // valid image.
    return Canvas(1, 1, glm::vec4(1.0f)).image();
}

std::vector<TextureImage> makeMipChain(TextureImage base) {
    std::vector<TextureImage> chain;
    chain.push_back(std::move(base));
    // Goes on until both sides are 1, so a 256-texel square gives nine levels, the base included.
    while (chain.back().width > 1 || chain.back().height > 1) {
        // Refers into the chain, which push_back may move in memory, so it must not be read after
        // the push at the end of the loop.
        const TextureImage& up = chain.back();
        TextureImage down{std::max(1, up.width / 2), std::max(1, up.height / 2), {}};
        down.rgba.resize(static_cast<std::size_t>(down.width) * down.height * 4);
        // A side already 1 texel long is not halved: both taps read the same texel.
        const int dx = up.width > 1 ? 1 : 0, dy = up.height > 1 ? 1 : 0;
        for (int y = 0; y < down.height; ++y) {
            for (int x = 0; x < down.width; ++x) {
                const int sx = x * (1 + dx), sy = y * (1 + dy);
                const auto texel = [&](int tx, int ty) {
                    return &up.rgba[(static_cast<std::size_t>(ty) * up.width + tx) * 4];
                };
                const std::uint8_t* a = texel(sx, sy);
                const std::uint8_t* b = texel(sx + dx, sy);
                const std::uint8_t* c = texel(sx, sy + dy);
                const std::uint8_t* d = texel(sx + dx, sy + dy);
                std::uint8_t* out = &down.rgba[(static_cast<std::size_t>(y) * down.width + x) * 4];
                // The sum is an int, so four bytes cannot overflow it, and adding 2 rounds to
                // nearest: 1, 1, 1 and 0 give 5 / 4 = 1. Colour is averaged regardless of alpha,
                // so the tone of clear texels counts too.
                for (int k = 0; k < 4; ++k)
                    out[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        chain.push_back(std::move(down));
    }
    return chain;
}

std::vector<std::vector<TextureImage>> makeAllTextures() {
    std::vector<std::vector<TextureImage>> all;
    all.reserve(static_cast<std::size_t>(TextureId::Count));
    // Each chain's position in the result is its id's value, so no id may be skipped, not even
    // None.
    for (int t = 0; t < static_cast<int>(TextureId::Count); ++t)
        all.push_back(makeMipChain(makeTexture(static_cast<TextureId>(t))));
    return all;
}

bool textureHasAlpha(TextureId id) {
    // Rests on the order of the enum: an opaque texture declared after SpriteUnlock would be
    // reported as having clear texels.
    return id == TextureId::Toppings || id >= TextureId::SpriteUnlock;
}

}  // namespace eng
