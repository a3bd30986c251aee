#pragma once
// The mesh an object is made of, for code that reads vertices. It gives the corner points of
// its unit shape (as the renderer's shapes: centred at the origin, 1 across), or its own
// `vertices` when they are set.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderList.h"

namespace eng {

struct Mesh {
    std::vector<glm::vec3> vertices;
};

class MeshFilter : public Component {
  public:
    Shape shape = Shape::Box;
    std::vector<glm::vec3> vertices;  // when not empty, the mesh instead of the shape's points

    Mesh mesh() const;
};

}  // namespace eng
