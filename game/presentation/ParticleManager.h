#pragma once
// Plays a named particle effect at a world point by copying its template.
#include <glm/glm.hpp>
#include <string_view>

#include "engine/core/Component.h"

class ParticleManager : public eng::Component {
  public:
    static inline eng::Ref<ParticleManager> Instance;

    void Awake() override;

    void PlayingParticle(std::string_view name, glm::vec3 target);
};
