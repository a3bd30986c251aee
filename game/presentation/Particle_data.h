#pragma once
// One named effect template of the ParticleManager.
#include <string>

#include "engine/core/Object.h"
#include "engine/particles/ParticleSystem.h"

struct Particle_data {
    std::string name;
    eng::Ref<eng::ParticleSystem> particle;
};
