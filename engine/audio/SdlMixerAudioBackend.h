#pragma once
// Sound through SDL_mixer (window builds only): one mixer channel per voice, and every clip of
// the bank turned into a Mix_Chunk once, when the backend opens.
// - OpenSdlMixerAudio opens the default audio device. When none opens (CI, Xvfb, a machine
//   without a sound card, SDL_AUDIODRIVER naming nothing usable) it logs one line and hands
//   back the silent backend, so the game plays on without sound.
// - The bank must be the one the world's sources name, and must not change afterwards.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace eng {

class AudioClipBank;

class SdlMixerAudioBackend final : public AudioBackend {
  public:
    // Throws std::runtime_error naming SDL's reason when the device cannot be opened.
    explicit SdlMixerAudioBackend(const AudioClipBank& clips);
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    int addVoice() override;
    void removeVoice(int voice) override;
    void play(int voice, const AudioClip& clip, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;

    int channels() const { return channels_; }
    std::size_t loadedClips() const;

  private:
    bool valid(int voice) const { return voice >= 0 && voice < voices_; }

    std::vector<Mix_Chunk*> chunks_;  // by clip id; null where a clip failed to convert
    std::vector<int> freeVoices_;
    int voices_ = 0;    // voices handed out so far, given back or not
    int channels_ = 0;  // mixer channels allocated
};

std::unique_ptr<AudioBackend> OpenSdlMixerAudio(const AudioClipBank& clips);

}  // namespace eng
