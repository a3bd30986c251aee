/*
 * Builds a list of points for a shape, without faces or normals. The shape selects fixed points,
 * rings of kRing points at radius 0.5, or a ring with poles. Each call returns its own copy, so
 * changing the result leaves the component untouched.
 */
#include "engine/graphics/MeshFilter.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace eng {
namespace {

constexpr int kRing = 8;

void addRing(std::vector<glm::vec3>& out, float y) {
    for (int i = 0; i < kRing; ++i) {
        // Steps of 45 degrees from 0 to 315, so the first point is not repeated at the end.
        const float a = glm::two_pi<float>() * static_cast<float>(i) / kRing;
        out.push_back({0.5f * std::cos(a), y, 0.5f * std::sin(a)});
    }
}

}  // namespace

Mesh MeshFilter::mesh() const {
    Mesh m;
    if (!vertices.empty()) {
        m.vertices = vertices;
        return m;
    }
    auto& v = m.vertices;
    switch (shape) {
        case Shape::Box:
        case Shape::Bevel:
            // The z loop runs fastest: index 5 is (0.5, -0.5, 0.5).
            for (float x : {-0.5f, 0.5f})
                for (float y : {-0.5f, 0.5f})
                    for (float z : {-0.5f, 0.5f}) v.push_back({x, y, z});
            break;
        case Shape::Quad:
            v = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
            break;
        case Shape::Cylinder:
            addRing(v, -0.5f);
            addRing(v, 0.5f);
            break;
        case Shape::Cone:
        case Shape::Dome:
            addRing(v, -0.5f);
            v.push_back({0.0f, 0.5f, 0.0f});
            break;
        case Shape::Torus:
            addRing(v, 0.0f);
            v.push_back({0.0f, -0.5f, 0.0f});
            v.push_back({0.0f, 0.5f, 0.0f});
            break;
        case Shape::Sphere:
            v = {{0.5f, 0, 0},  {-0.5f, 0, 0}, {0, 0.5f, 0},
                 {0, -0.5f, 0}, {0, 0, 0.5f},  {0, 0, -0.5f}};
            break;
    }
    return m;
}

}  // namespace eng
