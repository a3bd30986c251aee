#pragma once
// Unit meshes for every Shape, built on the CPU once at renderer start.
// - Each shape fits the unit cube around the origin: box 1x1x1; cylinder, cone radius 0.5 and
//   height 1 along y (cone apex up); sphere radius 0.5; quad 1x1 in the xz plane facing +y.
// - Triangles wind counter-clockwise seen from outside; normals are unit length and point out.
// - Box UVs: u follows x and v follows z wherever a face has that axis, y fills the other slot,
//   so a box stretched along x or z takes texScale along its length on top and long sides.
// - Round shapes: u goes around (0..1 from +x towards +z), v goes up; caps map x,z like the quad.
// - Bevel: the box with every edge cut kBevel deep at 45 degrees (flat faces, like the box).
// - Dome: the upper half of an ellipsoid, radius 0.5 across and 1 high, on a flat base at -0.5.
// - Torus: a ring in the xz plane 1 across, its tube kTorusTube across and 1 high, so a y
//   scale of kTorusTube times the x and z scale makes the tube round.
#include "engine/render/RenderList.h"

#include <cstdint>
#include <vector>

namespace eng {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangle list into vertices
};

// Round shapes go `segments` times around (spheres segments / 2 times from pole to pole); the
// default is round enough for a pizza filling a portrait screen. Box and quad ignore it.
constexpr int kRoundSegments = 40;
constexpr float kBevel = 0.12f;
constexpr float kTorusTube = 0.25f;
MeshData buildMesh(Shape shape, int segments = kRoundSegments);

}  // namespace eng
