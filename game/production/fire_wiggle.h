#pragma once
// Makes an oven fire breathe: it burns calmly for 4 - sin(running time) seconds (3 to 5),
// dies down, flares up and starts again. Eases by a thirtieth of the way every frame, so the
// look depends on the frame rate, not on seconds.
#include "engine/core/Component.h"
#include "engine/particles/ParticleSystem.h"

class fire_wiggle : public eng::Component {
  public:
    float t = 0.0f;
    float wiggle_t = 0.0f;
    float initial_start_speed = 0.0f;
    float initial_emission_rate = 0.0f;
    float initial_lifetime = 0.0f;
    float initial_size = 0.0f;

    void Start() override;
    void Update() override;

  private:
    eng::ParticleSystem& system() const;
};
