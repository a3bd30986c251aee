#pragma once
// A developer aid: marks every vertex of its object's mesh with a small child object carrying
// a collider, and writes each vertex to the log, once, before the first frame.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/MeshFilter.h"

class ChangeMesh : public eng::Component {
  public:
    eng::Mesh mesh;
    std::vector<glm::vec3> pos;

    void Start() override;
};
