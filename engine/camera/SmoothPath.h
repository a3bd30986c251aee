#pragma once
// A dolly track: a path through waypoints (local to its object), walked by position units from
// 0 at the first waypoint to 1 at the last, evenly by distance along the path.
// - The path is a Catmull-Rom curve through every waypoint; one waypoint is a point, none is
//   the object's own position.
// - Positions outside 0..1 are clamped. The arc-length table is built on the first evaluation
//   after the waypoints change (setWaypoints); evaluating allocates nothing after that.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/Component.h"

namespace eng {

class SmoothPath : public Component {
  public:
    std::vector<glm::vec3> waypoints;

    void setWaypoints(std::vector<glm::vec3> points);
    // World point at path position `units` (0..1).
    glm::vec3 EvaluatePosition(float units) const;
    // Length of the path in its object's local units.
    float length() const;

  private:
    static constexpr int kSamplesPerSegment = 16;
    void build() const;
    glm::vec3 curve(float t) const;  // t in 0..segments, local space

    mutable std::vector<float> distances_;  // arc length at each sample
    mutable std::size_t builtFor_ = static_cast<std::size_t>(-1);
};

}  // namespace eng
