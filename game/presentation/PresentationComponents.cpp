#include "game/presentation/PresentationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/presentation/FPSLabel.h"
#include "game/presentation/LogConsole.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/Particle_data.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/SoundsData.h"

template <>
struct eng::RecordFields<SoundsData> {
    static constexpr std::tuple fields{eng::RecordField{"name", &SoundsData::name},
                                       eng::RecordField{"clip", &SoundsData::clip}};
};

template <>
struct eng::RecordFields<Particle_data> {
    static constexpr std::tuple fields{eng::RecordField{"name", &Particle_data::name},
                                       eng::RecordField{"particle", &Particle_data::particle}};
};

void RegisterPresentationComponents(eng::ComponentRegistry& r) {
    r.add<SoundManager>("SoundManager")
        .field("data", &SoundManager::data)
        .field("bgAudioSource", &SoundManager::bgAudioSource)
        .field("BeltSFXAudioSource", &SoundManager::BeltSFXAudioSource)
        .field("SFXAudioSources", &SoundManager::SFXAudioSources)
        .field("GeneralSFXAudioSource", &SoundManager::GeneralSFXAudioSource)
        .field("dontPlaySFXSound", &SoundManager::dontPlaySFXSound)
        .field("dontPlayBGSound", &SoundManager::dontPlayBGSound)
        .field("soundOnBTN", &SoundManager::soundOnBTN)
        .field("soundOFFBTN", &SoundManager::soundOFFBTN);
    r.add<ParticleManager>("ParticleManager").field("particles", &ParticleManager::particles);
    r.add<FPSLabel>("FPSLabel");
    r.add<LogConsole>("LogConsole").field("maxLines", &LogConsole::maxLines);
}
