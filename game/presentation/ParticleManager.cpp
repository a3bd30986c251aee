#include "game/presentation/ParticleManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

void ParticleManager::Awake() {
    if (!Instance.tryGet()) Instance = this;
}

namespace {

// The copy's counterpart of `original`, a component of the template object.
eng::ParticleSystem* counterpart(const eng::GameObject& copy, const eng::ParticleSystem& original) {
    const auto& from = original.gameObject().components();
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (from[i].get() == &original) {
            return dynamic_cast<eng::ParticleSystem*>(copy.components().at(i).get());
        }
    }
    return nullptr;
}

}  // namespace

void ParticleManager::PlayingParticle(std::string_view name, glm::vec3 target) {
    eng::ParticleSystem* played = nullptr;
    for (const Particle_data& entry : particles) {
        if (entry.name != name) continue;
        eng::ParticleSystem& original = *entry.particle;
        const eng::Transform& from = original.transform();
        eng::GameObject& copy = world().Instantiate(original.gameObject());
        // The template may sit under a parent; the copy has none but stands where it stands.
        copy.transform().setPosition(from.position());
        copy.transform().setRotation(from.rotation());
        played = counterpart(copy, original);
    }
    if (!played || played->isPlaying()) return;
    played->gameObject().SetActive(true);
    played->transform().setPosition(target);
    played->Play();
}
