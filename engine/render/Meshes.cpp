#include "engine/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

std::uint32_t addVertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void addTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

glm::vec2 planarUv(glm::vec3 p) {
    return {p.x + 0.5f, p.z + 0.5f};
}

glm::vec2 boxUv(glm::vec3 p, int normalAxis) {
    switch (normalAxis) {
        case 0:
            return {p.y + 0.5f, p.z + 0.5f};
        case 1:
            return {p.x + 0.5f, p.z + 0.5f};
        default:
            return {p.x + 0.5f, p.y + 0.5f};
    }
}

// a x b must equal n so the corner order below winds counter-clockwise seen from n.
void addFace(MeshData& m, glm::vec3 n, glm::vec3 a, glm::vec3 b, float offset, int normalAxis) {
    static constexpr float kCorners[4][2] = {
        {-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    std::uint32_t first = 0;
    for (int i = 0; i < 4; ++i) {
        glm::vec3 p = n * offset + a * kCorners[i][0] + b * kCorners[i][1];
        std::uint32_t id = addVertex(m, p, n, boxUv(p, normalAxis));
        if (i == 0) first = id;
    }
    addTriangle(m, first, first + 1, first + 2);
    addTriangle(m, first, first + 2, first + 3);
}

MeshData box() {
    MeshData m;
    const glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    addFace(m, x, y, z, 0.5f, 0);
    addFace(m, -x, z, y, 0.5f, 0);
    addFace(m, y, z, x, 0.5f, 1);
    addFace(m, -y, x, z, 0.5f, 1);
    addFace(m, z, x, y, 0.5f, 2);
    addFace(m, -z, y, x, 0.5f, 2);
    return m;
}

MeshData quad() {
    MeshData m;
    addFace(m, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 0.0f, 1);
    return m;
}

glm::vec3 ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// A flat disc at height y facing up or down.
void addCap(MeshData& m, int segments, float y, bool up) {
    glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
    glm::vec3 c{0, y, 0};
    std::uint32_t centre = addVertex(m, c, n, planarUv(c));
    for (int i = 0; i <= segments; ++i) {
        glm::vec3 p = ring(kTau * i / segments, 0.5f, y);
        addVertex(m, p, n, planarUv(p));
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        std::uint32_t a = centre + 1 + i, b = a + 1;
        if (up)
            addTriangle(m, centre, b, a);
        else
            addTriangle(m, centre, a, b);
    }
}

MeshData cylinder(int segments) {
    MeshData m;
    const std::uint32_t base = 0;
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / segments;
        glm::vec3 n = ring(kTau * t, 1.0f, 0.0f);
        addVertex(m, ring(kTau * t, 0.5f, -0.5f), n, {t, 0.0f});
        addVertex(m, ring(kTau * t, 0.5f, 0.5f), n, {t, 1.0f});
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        std::uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        addTriangle(m, b0, t0, b1);
        addTriangle(m, b1, t0, t1);
    }
    addCap(m, segments, 0.5f, true);
    addCap(m, segments, -0.5f, false);
    return m;
}

MeshData sphere(int segments) {
    const int stacks = segments / 2;
    MeshData m;
    for (int j = 0; j <= stacks; ++j) {
        float phi = std::numbers::pi_v<float> * j / stacks;  // 0 at the top
        for (int i = 0; i <= segments; ++i) {
            float t = static_cast<float>(i) / segments;
            glm::vec3 n{std::sin(phi) * std::cos(kTau * t), std::cos(phi),
                        std::sin(phi) * std::sin(kTau * t)};
            addVertex(m, n * 0.5f, n, {t, 1.0f - static_cast<float>(j) / stacks});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(stacks); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            std::uint32_t t0 = j * row + i, t1 = t0 + 1, b0 = t0 + row, b1 = b0 + 1;
            // Skip the triangles that collapse to a line at the poles.
            if (j + 1 != static_cast<std::uint32_t>(stacks)) addTriangle(m, b0, t0, b1);
            if (j != 0) addTriangle(m, b1, t0, t1);
        }
    }
    return m;
}

MeshData cone(int segments) {
    MeshData m;
    // Slope normal of a cone of radius 0.5 and height 1.
    const float ny = 0.5f, nr = 1.0f;
    const float len = std::sqrt(ny * ny + nr * nr);
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / segments;
        float mid = kTau * (t + 0.5f / segments);  // apex normal halfway across its triangle
        glm::vec3 nb = ring(kTau * t, nr / len, ny / len);
        glm::vec3 na = ring(mid, nr / len, ny / len);
        addVertex(m, ring(kTau * t, 0.5f, -0.5f), nb, {t, 0.0f});
        addVertex(m, {0.0f, 0.5f, 0.0f}, na, {std::min(t + 0.5f / segments, 1.0f), 1.0f});
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        std::uint32_t b0 = 2 * i, apex = b0 + 1, b1 = b0 + 2;
        addTriangle(m, b0, apex, b1);
    }
    addCap(m, segments, -0.5f, false);
    return m;
}

}  // namespace

MeshData buildMesh(Shape shape, int segments) {
    segments = std::max(segments, 4);
    switch (shape) {
        case Shape::Box:
            return box();
        case Shape::Cylinder:
            return cylinder(segments);
        case Shape::Sphere:
            return sphere(segments);
        case Shape::Cone:
            return cone(segments);
        case Shape::Quad:
            return quad();
    }
    return box();
}

}  // namespace eng
