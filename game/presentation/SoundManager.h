#pragma once
// Plays the game scene's sounds: station sounds by index, named effects, the music with the
// belt loop, and keeps the player's on/off choice.
// - A station sound is never restarted or overlapped by itself: while its source plays, a new
//   request is dropped. An index outside SFXAudioSources throws (a scene set-up fault).
// - Named sounds come from `data`; when several entries share a name the last one wins.
// - "bgSound" and "SFXSound" hold the choice, 1 for off, and are always written together.
//   Start applies the stored choice (off if either reads 1) and so writes both keys again.
// - Start binds the two controls: soundOnBTN, shown while sound is on, turns it off;
//   soundOFFBTN turns it back on.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "game/presentation/SoundsData.h"

class SoundManager : public eng::Component {
  public:
    static inline eng::Ref<SoundManager> Instance;

    std::vector<SoundsData> data;
    eng::Ref<eng::AudioSource> bgAudioSource;
    eng::Ref<eng::AudioSource> BeltSFXAudioSource;
    std::vector<eng::Ref<eng::AudioSource>> SFXAudioSources;
    eng::Ref<eng::AudioSource> GeneralSFXAudioSource;
    bool dontPlaySFXSound = false;
    bool dontPlayBGSound = false;
    eng::Ref<eng::Button> soundOnBTN;
    eng::Ref<eng::Button> soundOFFBTN;

    void Awake() override;
    void Start() override;

    void PlayingSound(int number);
    void SFXPlayingSound(std::string_view name);
    void PlayBGSound(std::string_view name);
    void OnSound();
    void OffSound();

  private:
    const std::string* clipNamed(std::string_view name) const;
    void storeChoice(int off);
};
