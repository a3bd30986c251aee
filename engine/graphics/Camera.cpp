/*
 * Converts between pixels and world space for a perspective view looking down local -z. The
 * conversions share one mapping: pixels become -1 to 1 across the screen, then scale by the
 * tangent of half the vertical field of view, with x also scaled by aspect. Clip distances play no
 * part.
 */
#include "engine/graphics/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

Ray Camera::ScreenPointToRay(const glm::vec2& screen, const glm::vec2& size) const {
    const float aspect = size.x / std::max(1.0f, size.y);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float nx = (screen.x / std::max(1.0f, size.x)) * 2.0f - 1.0f;
    const float ny = (screen.y / std::max(1.0f, size.y)) * 2.0f - 1.0f;
    // At 60 degrees on an 800 by 600 screen, pixel (800, 300) gives nx 1, ny 0 and local (0.77, 0,
    // -1).
    const glm::vec3 local(nx * tanHalf * aspect, ny * tanHalf, -1.0f);
    const glm::quat rot = transform().rotation();
    return Ray{transform().position(), glm::normalize(rot * local)};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, const glm::vec2& size) const {
    const glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float depth = -local.z;
    const float aspect = size.x / std::max(1.0f, size.y);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Returns before the divisions below, which need a positive depth; x and y are then
    // placeholders, so callers must check z first.
    if (depth <= 1e-6f) return {0.0f, 0.0f, depth};
    const float nx = local.x / (depth * tanHalf * aspect);
    const float ny = local.y / (depth * tanHalf);
    return {(nx + 1.0f) * 0.5f * size.x, (ny + 1.0f) * 0.5f * size.y, depth};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen, const glm::vec2& size) const {
    const float aspect = size.x / std::max(1.0f, size.y);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float nx = (screen.x / std::max(1.0f, size.x)) * 2.0f - 1.0f;
    const float ny = (screen.y / std::max(1.0f, size.y)) * 2.0f - 1.0f;
    // Here screen.z is depth along the view axis, not length along the ray, matching the z from
    // WorldToScreenPoint.
    const glm::vec3 local(nx * tanHalf * aspect * screen.z, ny * tanHalf * screen.z, -screen.z);
    return transform().position() + transform().rotation() * local;
}

Camera* Camera::main(const World& world) {
    for (const auto& o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* cam = o->GetComponent<Camera>();
        if (cam && cam->enabled()) return cam;
    }
    return nullptr;
}

}  // namespace eng
