/*
 * Eases the particle values each frame towards goals derived from those saved in Start, which must
 * run before the first Update. The timer t selects the phase: calm at first, then dying down until
 * the emission rate is low enough for the flare, which resets t.
 */
#include "game/production/fire_wiggle.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

void easeTowards(float& value, float goal) {
    // From 60 towards 30 the first step is 1 and later ones shrink.
    value += (goal - value) / 30.0f;
}

}  // namespace

eng::ParticleSystem& fire_wiggle::system() const {
    return *eng::Ref<eng::ParticleSystem>(GetComponent<eng::ParticleSystem>());
}

void fire_wiggle::Start() {
    const eng::ParticleSystem& ps = system();
    initial_start_speed = ps.startSpeed;
    initial_emission_rate = ps.emissionRate;
    initial_lifetime = ps.startLifetime;
    initial_size = ps.startSize;
}

void fire_wiggle::Update() {
    eng::ParticleSystem& ps = system();
    const auto dt = static_cast<float>(world().time().deltaTime);
    t += dt;
    wiggle_t += dt;
    const float w = std::sin(wiggle_t);
    if (t <= 4.0f - w) {
        easeTowards(ps.emissionRate, initial_emission_rate);
        easeTowards(ps.startLifetime, initial_lifetime);
        easeTowards(ps.startSpeed, initial_start_speed);
        easeTowards(ps.startSize, initial_size);
        return;
    }
    easeTowards(ps.emissionRate, 0.4f * initial_emission_rate);
    easeTowards(ps.startLifetime, 0.9f * initial_lifetime);
    // Easing only nears its goal, so the threshold lies just above it: a rate of 100 sinks towards
    // 40 and flares to 110 once below 42.
    if (ps.emissionRate < 0.42f * initial_emission_rate) {
        ps.emissionRate = 1.1f * initial_emission_rate;
        ps.startLifetime = 1.1f * initial_lifetime;
        ps.startSpeed = 0.7f * initial_start_speed;
        ps.startSize = 1.1f * initial_size;
        t = 0.0f;
    }
}
