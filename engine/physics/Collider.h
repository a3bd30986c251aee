#pragma once
// A box collider, axis-aligned in the world (the object's scale applies, its rotation does
// not), or a sphere (SphereCollider: `radius` times the largest scale). Registered with the
// physics while its object is active and the collider enabled.
// - A trigger reports OnTriggerEnter when an overlap with a collider begins, provided one of
//   the two belongs to a moving body (a Rigidbody on its object or a parent).
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

struct Bounds {
    glm::vec3 min{0.0f}, max{0.0f};
    bool overlaps(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
};

class Collider : public Component {
  public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = false;
    float radius = 0.5f;  // spheres only

    bool isSphere() const { return sphere_; }

    Bounds worldBounds() const;
    bool attachedToBody() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    bool sphere_ = false;

  private:
    friend class Physics;
    // Not copied: a copy of a registered collider must register on its own.
    struct Slot {
        int value = -1;
        Slot() = default;
        Slot(const Slot&) {}
        Slot& operator=(const Slot&) { return *this; }
    };
    Slot physicsSlot_;
};

using BoxCollider = Collider;

class SphereCollider : public Collider {
  public:
    SphereCollider() { sphere_ = true; }
};

// Marks a moving body; the game moves it by its transform (kinematic).
// - Colliders already registered on its object or below it start counting as moving when it
//   wakes, whichever of the two was added first.
class Rigidbody : public Component {
  public:
    bool isKinematic = true;

    void Awake() override;
};

}  // namespace eng
