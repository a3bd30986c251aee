#pragma once
// The scene's view: the renderer draws from the first active camera; pointer rays start here.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class World;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, -1.0f};
};

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.5f;
    float farClip = 5000.0f;

    // Screen point in pixels, origin bottom left.
    Ray ScreenPointToRay(const glm::vec2& screen, const glm::vec2& screenSize) const;
    // Pixels, origin bottom left; z is the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const;
    // The inverse: pixel x, y and a distance z in front of the camera to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen, const glm::vec2& screenSize) const;

    // The scene's main camera: the first active, enabled one in scene order (the one drawn
    // from), or nullptr.
    static Camera* main(const World& world);
};

}  // namespace eng
