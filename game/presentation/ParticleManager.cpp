#include "game/presentation/ParticleManager.h"

void ParticleManager::Awake() {
    if (!Instance.tryGet()) Instance = this;
}

void ParticleManager::PlayingParticle(std::string_view, glm::vec3) {}
