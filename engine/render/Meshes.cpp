#include "engine/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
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

// A quad or triangle of flat shading: wound so that it faces along n.
void addFlat(MeshData& m, glm::vec3 n, std::initializer_list<glm::vec3> corners) {
    const glm::vec3* c = corners.begin();
    const bool flip = glm::dot(glm::cross(c[1] - c[0], c[2] - c[0]), n) < 0.0f;
    const int axis = std::abs(n.x) >= std::max(std::abs(n.y), std::abs(n.z)) ? 0
                     : std::abs(n.y) >= std::abs(n.z)                        ? 1
                                                                             : 2;
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        std::uint32_t id = addVertex(m, c[i], n, boxUv(c[i], axis));
        if (i == 0) first = id;
    }
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) {
        if (flip)
            addTriangle(m, first, first + i + 1, first + i);
        else
            addTriangle(m, first, first + i, first + i + 1);
    }
}

// A box with its edges and corners cut off at 45 degrees, so light catches every edge.
MeshData bevel() {
    constexpr float h = 0.5f, in = 0.5f - kBevel;
    MeshData m;
    // Faces: one inset square each.
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), p[4];
            n[a] = s;
            for (int i = 0; i < 4; ++i) {
                p[i][a] = s * h;
                p[i][b] = (i == 0 || i == 3 ? -in : in);
                p[i][c] = (i < 2 ? -in : in);
            }
            addFlat(m, n, {p[0], p[1], p[2], p[3]});
        }
    }
    // Edges: a strip between the two faces that meet there, along the third axis.
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, k = (a + 2) % 3;
        for (float sa : {-1.0f, 1.0f}) {
            for (float sb : {-1.0f, 1.0f}) {
                glm::vec3 n(0.0f), p[4];
                n[a] = sa;
                n[b] = sb;
                for (int i = 0; i < 4; ++i) {
                    const bool onA = i < 2;
                    p[i][a] = sa * (onA ? h : in);
                    p[i][b] = sb * (onA ? in : h);
                    p[i][k] = (i == 0 || i == 3 ? -in : in);
                }
                addFlat(m, glm::normalize(n), {p[0], p[1], p[2], p[3]});
            }
        }
    }
    // Corners: the triangle left between three faces.
    for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
            for (float sz : {-1.0f, 1.0f}) {
                const glm::vec3 s{sx, sy, sz};
                addFlat(
                    m, glm::normalize(s),
                    {s * glm::vec3(h, in, in), s * glm::vec3(in, h, in), s * glm::vec3(in, in, h)});
            }
        }
    }
    return m;
}

// Half an ellipsoid standing on a flat base: radius 0.5 across, 1 high.
MeshData dome(int segments) {
    // A quarter turn needs fewer steps than the way round to look as smooth.
    const int stacks = std::max(segments / 8, 2);
    MeshData m;
    for (int j = 0; j <= stacks; ++j) {
        const float phi = 0.5f * std::numbers::pi_v<float> * j / stacks;  // 0 at the top
        const float r = 0.5f * std::sin(phi), y = std::cos(phi) - 0.5f;
        for (int i = 0; i <= segments; ++i) {
            const float t = static_cast<float>(i) / segments;
            // The gradient of x^2/0.25 + y'^2 + z^2/0.25: across stretched four times.
            const glm::vec3 n = glm::normalize(ring(kTau * t, std::sin(phi) * 2.0f, std::cos(phi)));
            addVertex(m, ring(kTau * t, r, y), n, {t, 1.0f - static_cast<float>(j) / stacks});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(stacks); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            std::uint32_t t0 = j * row + i, t1 = t0 + 1, b0 = t0 + row, b1 = b0 + 1;
            addTriangle(m, b0, t0, b1);
            if (j != 0) addTriangle(m, b1, t0, t1);
        }
    }
    addCap(m, segments, -0.5f, false);
    return m;
}

// A ring lying in the xz plane, 1 across; its tube is kTorusTube across and 1 high, so a y
// scale of kTorusTube times the width makes it round.
MeshData torus(int segments) {
    // A multiple of four, so the tube reaches its full height and width.
    const int around = 4 * std::max(segments / 20, 1);
    constexpr float tube = 0.5f * kTorusTube, centre = 0.5f - tube;
    MeshData m;
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / segments;
        for (int j = 0; j <= around; ++j) {
            const float theta = kTau * j / around;
            const float c = std::cos(theta), s = std::sin(theta);
            const glm::vec3 p = ring(kTau * t, centre + tube * c, 0.5f * s);
            // Across the stretched section the normal leans by the ratio of its radii.
            const glm::vec3 n = glm::normalize(ring(kTau * t, c / tube, s / 0.5f));
            // v runs once round the tube, from its inner edge over the top.
            addVertex(m, p, n, {t, 1.0f - static_cast<float>(j) / around});
        }
    }
    const auto row = static_cast<std::uint32_t>(around + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(around); ++j) {
            std::uint32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            addTriangle(m, a, b, c);
            addTriangle(m, c, b, d);
        }
    }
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
        case Shape::Bevel:
            return bevel();
        case Shape::Dome:
            return dome(segments);
        case Shape::Torus:
            return torus(segments);
    }
    return box();
}

}  // namespace eng
