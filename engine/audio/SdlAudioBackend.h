#pragma once
// Sound through SDL's own audio device, mixed here: for builds without SDL_mixer (the browser,
// where SDL plays through Web Audio).
// - Every voice plays one clip from the bank, resampled to the device's rate by stepping, with
//   its volume; loops wrap. Clips are borrowed from the bank, which must outlive the backend.
// - The device's callback and the game's calls never run at once: the device is locked around
//   each call (SDL's lock is free where the callback runs on the game's thread).
// - Voices are kept in a vector that grows only when one is added beyond all ever handed out.
// - OpenSdlAudio logs one line and hands back the silent backend when no device opens.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class AudioClipBank;

class SdlAudioBackend final : public AudioBackend {
  public:
    // Throws std::runtime_error naming SDL's reason when the device cannot be opened.
    explicit SdlAudioBackend(const AudioClipBank& clips);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    int addVoice() override;
    void removeVoice(int voice) override;
    void play(int voice, const AudioClip& clip, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;

    // Mixes `frames` mono samples into out (overwritten); the device's callback calls it with
    // the device locked, and so must any other caller.
    void mix(float* out, int frames);
    unsigned device() const { return device_; }
    int rate() const { return rate_; }

  private:
    struct Voice {
        const AudioClip* clip = nullptr;
        double position = 0.0;  // in the clip's samples
        float volume = 1.0f;
        bool loop = false;
        bool inUse = false;
    };
    bool valid(int voice) const {
        return voice >= 0 && static_cast<std::size_t>(voice) < voices_.size();
    }

    unsigned device_ = 0;
    int rate_ = 0;
    std::vector<Voice> voices_;
    std::vector<int> freeVoices_;
};

std::unique_ptr<AudioBackend> OpenSdlAudio(const AudioClipBank& clips);

}  // namespace eng
