#pragma once
// Plays the game scene's sounds: station sounds by index, named effects, the music with the
// belt loop, and keeps the player's on/off choice.
#include <string_view>

#include "engine/core/Component.h"

class SoundManager : public eng::Component {
  public:
    static inline eng::Ref<SoundManager> Instance;

    void Awake() override;

    void PlayingSound(int number);
    void SFXPlayingSound(std::string_view name);
    void PlayBGSound(std::string_view name);
    void OnSound();
    void OffSound();
};
