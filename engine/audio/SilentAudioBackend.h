#pragma once
// The headless build's sound output, and the fallback when no audio device opens: nothing.
#include "engine/audio/AudioBackend.h"

namespace eng {

class SilentAudioBackend final : public AudioBackend {
  public:
    int addVoice() override { return 0; }
    void removeVoice(int) override {}
    void play(int, const AudioClip&, bool, float) override {}
    void stop(int) override {}
    void setVolume(int, float) override {}
};

}  // namespace eng
