// The CPU side of the renderer: unit meshes that light correctly and textures a player can read.
#include "engine/render/Meshes.h"
#include "engine/render/Textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using eng::Shape;
using eng::TextureId;

// The mesh tests below run once for each shape listed here, so a shape left out of this array is
// not covered by them.
constexpr Shape kShapes[] = {Shape::Box,  Shape::Cylinder, Shape::Sphere, Shape::Cone,
                             Shape::Quad, Shape::Bevel,    Shape::Dome,   Shape::Torus};

// A point inside the solid near p: the origin, but for a ring the middle of its tube.
glm::vec3 insideNear(Shape shape, glm::vec3 p) {
    if (shape != Shape::Torus) return glm::vec3(0.0f);
    // The tube's thickness is taken off an outer radius of 0.5: a kTorusTube of 0.2 would put the
    // middle at 0.4, with the tube spanning 0.3 to 0.5.
    const float centre = 0.5f - 0.5f * eng::kTorusTube;
    // The y of this 2D vector holds the world z. A point on the ring's axis has no direction to
    // normalise, so p must lie off it.
    const glm::vec2 across = glm::normalize(glm::vec2(p.x, p.z)) * centre;
    return {across.x, 0.0f, across.y};
}

class EveryShape : public ::testing::TestWithParam<Shape> {};

TEST_P(EveryShape, FitsTheUnitCubeWithUnitNormalsAndValidIndices) {
    const eng::MeshData m = eng::buildMesh(GetParam());
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // A bad index stops the test here, since the other mesh tests look vertices up by index
    // without a check.
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    // The bounds start inside out, so the first vertex sets both of them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const eng::MeshVertex& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        EXPECT_GE(v.uv.x, -1e-5f);
        EXPECT_LE(v.uv.x, 1.0f + 1e-5f);
        EXPECT_GE(v.uv.y, -1e-5f);
        EXPECT_LE(v.uv.y, 1.0f + 1e-5f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // The quad lies flat in y, so its height is nought while its width and depth still fill the
    // unit square.
    const float height = GetParam() == Shape::Quad ? 0.0f : 1.0f;
    EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.y - lo.y, height, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.y + lo.y, 0.0f, 1e-4f) << "not centred on the origin";
}

// Winding and normals agree and face away from the centre, so lighting and culling both work.
TEST_P(EveryShape, TrianglesFaceOutwards) {
    const eng::MeshData m = eng::buildMesh(GetParam());
    int checked = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const eng::MeshVertex& a = m.vertices[m.indices[t]];
        const eng::MeshVertex& b = m.vertices[m.indices[t + 1]];
        const eng::MeshVertex& c = m.vertices[m.indices[t + 2]];
        // The cross product points to the side from which a, b, c run anticlockwise, and its
        // length is twice the triangle's area. A sliver of no area has to stop the test before the
        // normalise below, which would give NaN.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
        const glm::vec3 n = glm::normalize(face);
        const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
        const glm::vec3 avgNormal = glm::normalize(a.normal + b.normal + c.normal);
        // A dot product of 0.5 is an angle of 60 degrees, which leaves room for smooth normals to
        // lean away from the flat face.
        EXPECT_GT(glm::dot(n, avgNormal), 0.5f) << "winding disagrees with normals at " << t / 3;
        // The quad's plane passes through the origin, so the offset to its centroid lies in the
        // plane and the dot product would be zero. For a torus the origin would fail the inner
        // wall, which rightly faces the axis; hence the point inside the tube.
        if (GetParam() != Shape::Quad) {
            EXPECT_GT(glm::dot(n, centroid - insideNear(GetParam(), centroid)), 0.0f)
                << "triangle " << t / 3 << " faces inwards";
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// No gaps: each edge (by position, as seams repeat vertices) is met once each way, at the
// finest and the coarsest detail, so no crack shows the floor through a machine.
TEST_P(EveryShape, SolidsAreClosed) {
    if (GetParam() == Shape::Quad) GTEST_SKIP() << "a quad is one-sided";
    for (int segments : {eng::kRoundSegments, 8}) {
        const eng::MeshData m = eng::buildMesh(GetParam(), segments);
        // Positions snap to a grid of 1/10000, so repeated vertices that differ by a rounding
        // error usually share a key: 0.25 becomes 2500. The cast to int also makes -0 and 0 the
        // same.
        const auto key = [&](std::uint32_t i) {
            const glm::vec3 p = glm::round(m.vertices[i].position * 1e4f);
            return std::tuple(static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z));
        };
        std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edges;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            for (int e = 0; e < 3; ++e) {
                const auto a = key(m.indices[t + e]), b = key(m.indices[t + (e + 1) % 3]);
                // An edge whose ends share a key has no direction; it would add and subtract on
                // one entry.
                if (a == b) continue;
                // A triangle walking A to B gives (A, B) +1 and (B, A) -1. Its neighbour walks B
                // to A and brings both back to 0. With no neighbour they stay at 1 and -1, and a
                // neighbour wound the wrong way makes them 2 and -2.
                ++edges[{a, b}];
                --edges[{b, a}];
            }
        }
        for (const auto& [edge, balance] : edges) {
            ASSERT_EQ(balance, 0) << "open edge at " << segments << " segments";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, EveryShape, ::testing::ValuesIn(kShapes));

// Along a box stretched over z, v must follow z on the top face so texScale.y runs lengthwise.
TEST(BoxMesh, TopFaceVFollowsZ) {
    const eng::MeshData m = eng::buildMesh(Shape::Box);
    int top = 0;
    for (const eng::MeshVertex& v : m.vertices) {
        // The normal picks out the top face, as the side faces' vertices at the same corners point
        // elsewhere. The count of 4 below shows that the filter found exactly that face's corners.
        if (v.normal.y < 0.99f) continue;
        ++top;
        EXPECT_NEAR(v.uv.y, v.position.z + 0.5f, 1e-5f);
        EXPECT_NEAR(v.uv.x, v.position.x + 0.5f, 1e-5f);
    }
    EXPECT_EQ(top, 4);
}

// Both images must have the same size and not be empty: a's length bounds the loop and divides the
// sum. Bytes widen to int before the subtraction, so 10 - 200 is -190 and does not wrap.
double meanDifference(const eng::TextureImage& a, const eng::TextureImage& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(a.rgba[i] - b.rgba[i]);
    return sum / static_cast<double>(a.rgba.size());
}

TEST(Textures, EveryIdHasAWellFormedImage) {
    for (int t = 0; t < static_cast<int>(TextureId::Count); ++t) {
        const eng::TextureImage img = eng::makeTexture(static_cast<TextureId>(t));
        EXPECT_GT(img.width, 0);
        EXPECT_GT(img.height, 0);
        EXPECT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width) * img.height * 4) << t;
        // Alpha is every fourth byte from index 3. The check works both ways: a flag set on a
        // fully opaque image fails just as a missing flag on a see-through one does.
        bool clear = false;
        for (std::size_t i = 3; i < img.rgba.size(); i += 4) clear |= img.rgba[i] < 255;
        EXPECT_EQ(clear, eng::textureHasAlpha(static_cast<TextureId>(t))) << t;
    }
}

TEST(Textures, TheSixBoxLooksAreTellApart) {
    constexpr TextureId kBoxes[] = {TextureId::Box0, TextureId::Box1, TextureId::Box2,
                                    TextureId::Box3, TextureId::Box4, TextureId::Box5};
    for (std::size_t i = 0; i < 6; ++i) {
        for (std::size_t j = i + 1; j < 6; ++j) {
            const eng::TextureImage a = eng::makeTexture(kBoxes[i]),
                                    b = eng::makeTexture(kBoxes[j]);
            ASSERT_EQ(a.rgba.size(), b.rgba.size());
            // The mean takes in alpha too. Where alpha is equal in both images, the three colour
            // channels must differ by more than 16 on average to reach 12.
            EXPECT_GT(meanDifference(a, b), 12.0) << "Box" << i << " vs Box" << j;
        }
    }
}

TEST(Textures, BeltSlatsVaryAlongVSoScrollingShows) {
    const eng::TextureImage img = eng::makeTexture(TextureId::Belt);
    auto lum = [&](int x, int y) {
        const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
        return (p[0] + p[1] + p[2]) / 3;
    };
    int lo = 255, hi = 0;
    // One fixed column is read, so the spread found can come only from changes along v.
    const int x = img.width / 2;
    for (int y = 0; y < img.height; ++y) {
        lo = std::min(lo, lum(x, y));
        hi = std::max(hi, lum(x, y));
    }
    EXPECT_GT(hi - lo, 40);
    EXPECT_LT(hi, 128) << "belt rubber should read dark";
}

TEST(Textures, ToppingsScatterRedGreenAndYellowOnClear) {
    const eng::TextureImage img = eng::makeTexture(TextureId::Toppings);
    int red = 0, green = 0, yellow = 0, clear = 0;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        const int r = img.rgba[i], g = img.rgba[i + 1], b = img.rgba[i + 2], a = img.rgba[i + 3];
        if (a == 0) {
            ++clear;
            continue;
        }
        // Partly transparent texels, such as soft edges, count as neither clear nor a colour.
        if (a < 250) continue;
        // Each test adds 0 or 1. The green ranges keep red apart from the other two, and the red
        // ranges keep green from yellow, so a texel counts for one colour at most.
        red += r > 150 && g < 60 && b < 60;
        green += g > 120 && r < 100 && b < 80;
        yellow += r > 200 && g > 170 && b < 90;
    }
    const int n = img.width * img.height;
    // At 256 x 256, for example, n is 65536: over 32768 texels must be clear, over 1310 red, and
    // over 327 each green and yellow.
    EXPECT_GT(clear, n / 2);
    EXPECT_GT(red, n / 50);
    EXPECT_GT(green, n / 200);
    EXPECT_GT(yellow, n / 200);
}

// Dots and stripes that cross an edge go on at the opposite edge: the seam is no harsher than
// the harshest step between two neighbouring columns (or rows) inside the image.
TEST(Textures, EveryImageTilesAcrossItsSeams) {
    // The loop starts at 1, so the texture with id 0 is not held to this.
    for (int t = 1; t < static_cast<int>(TextureId::Count); ++t) {
        const eng::TextureImage img = eng::makeTexture(static_cast<TextureId>(t));
        const int w = img.width, h = img.height;
        auto step = [&](int x0, int y0, int x1, int y1) {
            long s = 0;
            for (int k = 0; k < 4; ++k)
                s += std::abs(img.rgba[(static_cast<std::size_t>(y0) * w + x0) * 4 + k] -
                              img.rgba[(static_cast<std::size_t>(y1) * w + x1) * 4 + k]);
            return s;
        };
        long seamX = 0, seamY = 0, innerX = 0, innerY = 0;
        for (int y = 0; y < h; ++y) seamX += step(w - 1, y, 0, y);
        for (int x = 0; x < w; ++x) seamY += step(x, h - 1, x, 0);
        // Each inner sum covers a whole pair of columns, h steps long like seamX, so the two
        // compare directly. The largest is kept, not the mean, so an image with hard stripes may
        // have an equally hard seam.
        for (int x = 0; x + 1 < w; ++x) {
            long s = 0;
            for (int y = 0; y < h; ++y) s += step(x, y, x + 1, y);
            innerX = std::max(innerX, s);
        }
        for (int y = 0; y + 1 < h; ++y) {
            long s = 0;
            for (int x = 0; x < w; ++x) s += step(x, y, x, y + 1);
            innerY = std::max(innerY, s);
        }
        // Equality passes, which lets a flat image through with 0 on both sides.
        EXPECT_LE(seamX, innerX) << "texture " << t << " breaks at its left and right edges";
        EXPECT_LE(seamY, innerY) << "texture " << t << " breaks at its bottom and top edges";
    }
}

eng::TextureImage image(int w, int h, std::vector<std::uint8_t> rgba) {
    return eng::TextureImage{w, h, std::move(rgba)};
}

TEST(MipChain, HalvesDownToOneTexelAveragingEachTwoByTwo) {
    // Texel values chosen so a wrong tap, a truncating mean or swapped axes all show.
    std::vector<std::uint8_t> px;
    // Each 2 x 2 block has its own mean, and the top right and bottom left blocks differ (102 and
    // 114), so swapped axes fail. Green is stored as 255 - v to tell the channels apart.
    const std::uint8_t values[4][4] = {
        {0, 10, 100, 101}, {2, 20, 103, 102}, {200, 0, 9, 9}, {255, 1, 9, 10}};
    for (const auto& row : values)
        for (std::uint8_t v : row) px.insert(px.end(), {v, std::uint8_t(255 - v), 7, 255});
    const std::vector<eng::TextureImage> chain = eng::makeMipChain(image(4, 4, px));
    ASSERT_EQ(chain.size(), 3u);
    ASSERT_EQ(chain[1].width, 2);
    ASSERT_EQ(chain[1].height, 2);
    auto red = [](const eng::TextureImage& img, int x, int y) {
        return int(img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4]);
    };
    EXPECT_EQ(red(chain[1], 0, 0), 8);    // (0 + 10 + 2 + 20) / 4
    EXPECT_EQ(red(chain[1], 1, 0), 102);  // 101.5 rounds up
    // (200 + 0 + 255 + 1) / 4 = 114 exactly.
    EXPECT_EQ(red(chain[1], 0, 1), 114);
    EXPECT_EQ(red(chain[1], 1, 1), 9);  // 9.25 rounds down
    // Green of the first block: (255 + 245 + 253 + 235) / 4 = 247.
    EXPECT_EQ(chain[1].rgba[1], 247) << "each channel on its own";
    EXPECT_EQ(chain[1].rgba[3], 255);
    EXPECT_EQ(red(chain[2], 0, 0), 58);  // (8 + 102 + 114 + 9) / 4 = 58.25
}

TEST(MipChain, SizesFollowGlRules) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> sizes;
    };
    // Each side halves, rounding down but never below 1, until both are 1: 5 x 3 gives 2 x 1, then
    // 1 x 1.
    const Case cases[] = {
        {1, 1, {{1, 1}}},
        {8, 2, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {1, 4, {{1, 4}, {1, 2}, {1, 1}}},
        {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(c.w) * c.h * 4, 40);
        const std::vector<eng::TextureImage> chain = eng::makeMipChain(image(c.w, c.h, px));
        // The lengths must match before the loop, which indexes c.sizes by the chain's level.
        ASSERT_EQ(chain.size(), c.sizes.size()) << c.w << "x" << c.h;
        for (std::size_t l = 0; l < chain.size(); ++l) {
            EXPECT_EQ(chain[l].width, c.sizes[l].first) << c.w << "x" << c.h << " level " << l;
            EXPECT_EQ(chain[l].height, c.sizes[l].second) << c.w << "x" << c.h << " level " << l;
            ASSERT_EQ(chain[l].rgba.size(),
                      static_cast<std::size_t>(chain[l].width) * chain[l].height * 4);
            // Any weights that add up to one keep 40 at 40, so a tap outside the image or a wrong
            // divisor on a side of odd or single width is likely to show here.
            for (std::uint8_t v : chain[l].rgba) ASSERT_EQ(v, 40) << "a flat image stays flat";
        }
    }
}

}  // namespace
