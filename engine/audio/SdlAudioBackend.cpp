/*
 * Mixes the playing voices in software inside SDL's audio callback. Game calls edit the voice
 * table under the device lock, and the callback reads it through mix(), which also advances
 * positions and clears the clip of a finished one-shot. The constructor opens the device paused
 * and starts it last; OpenSdlAudio turns a failure there into the silent backend.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClipBank.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr int kVoiceStep = 16;

void callback(void* self, Uint8* stream, int bytes) {
    // SDL counts bytes, mix() counts frames; with one float per mono frame, 4096 bytes are 1024
    // frames.
    static_cast<SdlAudioBackend*>(self)->mix(reinterpret_cast<float*>(stream),
                                             bytes / static_cast<int>(sizeof(float)));
}

// Holds the device's lock for a scope, so a call never lands inside a mix.
class DeviceLock {
  public:
    explicit DeviceLock(unsigned device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    // A copy would unlock the device a second time.
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    unsigned device_;
};

}  // namespace

SdlAudioBackend::SdlAudioBackend(const AudioClipBank& clips) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("SDL audio init failed: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = clips.size() > 0 ? clips.clips().front().sampleRate : 22050;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // Only the rate may differ from what is asked: mono floats keep the mix simple.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        // The reason is copied before the subsystem shuts down, and the shutdown is done here
        // because the destructor does not run when a constructor throws.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("no audio device: " + why);
    }
    rate_ = got.freq;
    voices_.reserve(kVoiceStep);
    // Callbacks start from here on, so rate_ and voices_ must be ready first: mix() divides by the
    // rate.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing the device ends the callbacks before the voices they read are destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioBackend::addVoice() {
    DeviceLock lock(device_);
    if (!freeVoices_.empty()) {
        const int v = freeVoices_.back();
        freeVoices_.pop_back();
        voices_[static_cast<std::size_t>(v)] = Voice{};
        voices_[static_cast<std::size_t>(v)].inUse = true;
        return v;
    }
    // Grows by a fixed step, from 16 to 32 to 48, so most added voices do not reallocate while the
    // lock holds up the callback.
    if (voices_.size() == voices_.capacity()) voices_.reserve(voices_.size() + kVoiceStep);
    voices_.push_back(Voice{});
    voices_.back().inUse = true;
    return static_cast<int>(voices_.size() - 1);
}

void SdlAudioBackend::removeVoice(int voice) {
    if (!valid(voice)) return;
    DeviceLock lock(device_);
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    // A second removal would list the slot twice in freeVoices_ and hand one voice to two owners.
    if (!v.inUse) return;
    v = Voice{};
    freeVoices_.push_back(voice);
}

void SdlAudioBackend::play(int voice, const AudioClip& clip, bool loop, float volume) {
    // mix() relies on this check: a looping clip without samples would be read past its end.
    if (!valid(voice) || clip.samples.empty() || clip.sampleRate <= 0) return;
    DeviceLock lock(device_);
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    v.clip = &clip;
    v.position = 0.0;
    v.loop = loop;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
}

void SdlAudioBackend::stop(int voice) {
    if (!valid(voice)) return;
    DeviceLock lock(device_);
    voices_[static_cast<std::size_t>(voice)].clip = nullptr;
}

void SdlAudioBackend::setVolume(int voice, float volume) {
    if (!valid(voice)) return;
    DeviceLock lock(device_);
    voices_[static_cast<std::size_t>(voice)].volume = std::clamp(volume, 0.0f, 1.0f);
}

void SdlAudioBackend::mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const std::vector<float>& s = v.clip->samples;
        const double size = static_cast<double>(s.size());
        // Clip samples per output frame: a 22050 Hz clip on a 44100 Hz device steps by 0.5, so
        // each sample is used twice.
        const double step = static_cast<double>(v.clip->sampleRate) / rate_;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= size) {
                if (!v.loop) {
                    v.clip = nullptr;
                    break;
                }
                // Subtracting keeps the fraction across the wrap: in a clip of 100 samples, 100.5
                // becomes 0.5, where a reset to 0 would shift the loop's timing.
                v.position -= size;
            }
            out[i] += s[static_cast<std::size_t>(v.position)] * v.volume;
            v.position += step;
        }
    }
    // Voices add up beyond the range, as 0.8 + 0.7 = 1.5 does, so the sum is cut to 1 after the
    // last voice is in.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::unique_ptr<AudioBackend> OpenSdlAudio(const AudioClipBank& clips) {
    try {
        auto backend = std::make_unique<SdlAudioBackend>(clips);
        Log::info("Sound on: SDL audio");
        return backend;
    } catch (const std::exception& e) {
        Log::info("Sound off: {}", e.what());
        return std::make_unique<SilentAudioBackend>();
    }
}

}  // namespace eng
