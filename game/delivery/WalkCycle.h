#pragma once
// Swings a figure's legs and arms while it moves: a step a `stride` of ground covered, legs
// opposite to each other and each arm opposite to its leg, about the limbs' local x axis (their
// pivots sit at hip and shoulder). Standing still, the limbs ease back to rest within a few
// frames. It reads where its object went and turns only the limbs, so whatever moves the
// figure (its animator) is never touched.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class WalkCycle : public eng::Component {
  public:
    eng::Ref<eng::GameObject> legLeft, legRight, armLeft, armRight;
    float stride = 12.0f;        // ground covered in one full swing forth and back
    float swingDegrees = 32.0f;  // legs' swing either way; arms swing two thirds of it

    void Start() override;
    void Update() override;

    float phase() const { return phase_; }
    float weight() const { return weight_; }

  private:
    glm::vec3 last_{0.0f};
    float phase_ = 0.0f;   // radians, kept within one turn
    float weight_ = 0.0f;  // 0 standing, 1 walking
    std::array<glm::quat, 4> rest_{};
    bool started_ = false;
};
