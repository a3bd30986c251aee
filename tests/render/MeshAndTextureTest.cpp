// The CPU side of the renderer: unit meshes that light correctly and textures a player can read.
#include "engine/render/Meshes.h"
#include "engine/render/Textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using eng::Shape;
using eng::TextureId;

constexpr Shape kShapes[] = {Shape::Box, Shape::Cylinder, Shape::Sphere, Shape::Cone, Shape::Quad};

class EveryShape : public ::testing::TestWithParam<Shape> {};

TEST_P(EveryShape, FitsTheUnitCubeWithUnitNormalsAndValidIndices) {
    const eng::MeshData m = eng::buildMesh(GetParam());
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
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
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
        const glm::vec3 n = glm::normalize(face);
        const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
        const glm::vec3 avgNormal = glm::normalize(a.normal + b.normal + c.normal);
        EXPECT_GT(glm::dot(n, avgNormal), 0.5f) << "winding disagrees with normals at " << t / 3;
        if (GetParam() != Shape::Quad) {
            EXPECT_GT(glm::dot(n, centroid), 0.0f) << "triangle " << t / 3 << " faces inwards";
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Meshes, EveryShape, ::testing::ValuesIn(kShapes));

// Along a box stretched over z, v must follow z on the top face so texScale.y runs lengthwise.
TEST(BoxMesh, TopFaceVFollowsZ) {
    const eng::MeshData m = eng::buildMesh(Shape::Box);
    int top = 0;
    for (const eng::MeshVertex& v : m.vertices) {
        if (v.normal.y < 0.99f) continue;
        ++top;
        EXPECT_NEAR(v.uv.y, v.position.z + 0.5f, 1e-5f);
        EXPECT_NEAR(v.uv.x, v.position.x + 0.5f, 1e-5f);
    }
    EXPECT_EQ(top, 4);
}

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
        if (a < 250) continue;
        red += r > 150 && g < 60 && b < 60;
        green += g > 120 && r < 100 && b < 80;
        yellow += r > 200 && g > 170 && b < 90;
    }
    const int n = img.width * img.height;
    EXPECT_GT(clear, n / 2);
    EXPECT_GT(red, n / 50);
    EXPECT_GT(green, n / 200);
    EXPECT_GT(yellow, n / 200);
}

}  // namespace
