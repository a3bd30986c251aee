#include "game/presentation/PresentationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"

void RegisterPresentationComponents(eng::ComponentRegistry& r) {
    r.add<SoundManager>("SoundManager");
    r.add<ParticleManager>("ParticleManager");
}
