#pragma once
#include "engine/core/Transform.h"

// Moves one axis of an object's local position, as game code that nudges a pizza would.
inline void setLocalAxis(eng::Transform& t, int axis, float value) {
    glm::vec3 p = t.localPosition();
    p[axis] = value;
    t.setLocalPosition(p);
}
