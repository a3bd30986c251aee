#pragma once
// Sound through SDL_mixer (window builds only): one mixer channel per voice, and every clip of
// the bank turned into a Mix_Chunk once, when the backend opens.
// - SDL_mixer is loaded when the first backend opens (SdlMixerLibrary), not linked.
// - OpenSdlMixerAudio opens the default audio device. When none opens (CI, Xvfb, a machine
//   without a sound card, SDL_AUDIODRIVER naming nothing usable, no SDL_mixer) it logs one line
//   and hands back the silent backend, so the game plays on without sound.
// - The bank must be the one the world's sources name, and must not change afterwards.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace eng {

class AudioClipBank;
struct SdlMixerLibrary;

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
    // One line for each clip that did not convert, for the caller to log.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    bool valid(int voice) const { return voice >= 0 && voice < voices_; }

    const SdlMixerLibrary* mix_ = nullptr;
    std::vector<Mix_Chunk*> chunks_;  // by clip id; null where a clip failed to convert
    std::vector<int> freeVoices_;
    std::vector<std::string> problems_;
    int voices_ = 0;    // voices handed out so far, given back or not
    int channels_ = 0;  // mixer channels allocated
};

std::unique_ptr<AudioBackend> OpenSdlMixerAudio(const AudioClipBank& clips);

// OpenSdlMixerAudio in two steps, so that the slow one can run beside the game loop:
// - OpenSdlMixerDevice opens the device and converts the clips and logs nothing (log observers
//   belong to the game's thread), so another thread may run it while SDL's video is up and no
//   thread starts or stops SDL subsystems. `problem` says why when `backend` is null.
// - ReportSdlMixerAudio, on the game's thread, logs what came of it as OpenSdlMixerAudio does
//   and hands back the backend, or the silent one.
struct SdlMixerOpening {
    std::unique_ptr<SdlMixerAudioBackend> backend;
    std::string problem;
};
SdlMixerOpening OpenSdlMixerDevice(const AudioClipBank& clips);
std::unique_ptr<AudioBackend> ReportSdlMixerAudio(SdlMixerOpening opening);

}  // namespace eng
