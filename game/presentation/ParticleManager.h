#pragma once
// Plays a named particle effect at a world point by copying its template.
// - Every entry of `particles` with that name is copied (at the template's own place, with no
//   parent); the last copy is the one played. A copy that plays by itself as soon as it
//   exists is left where it is; any other is activated, moved to the point and started.
// - The copies are never destroyed here: a template removes its copies by its stop action.
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/presentation/Particle_data.h"

class ParticleManager : public eng::Component {
  public:
    static inline eng::Ref<ParticleManager> Instance;

    std::vector<Particle_data> particles;

    void Awake() override;

    void PlayingParticle(std::string_view name, glm::vec3 target);
};
