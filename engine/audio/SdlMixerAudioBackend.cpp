/*
 * Plays the bank's clips on mixer channels, with each voice number doubling as a channel number.
 * The constructor brings up the library, SDL's audio subsystem, the device, the channels and the
 * chunks in that order; the destructor frees the chunks and shuts SDL's side down in reverse.
 * Clips reach the mixer as WAV files built in memory, and play() finds the resulting chunk by clip
 * id. The functions at the end turn a constructor exception into a problem text, and that into a
 * warning and a silent backend.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClipBank.h"
#include "engine/audio/SdlMixerLibrary.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr int kChannelStep = 16;

// Writes the low 16 bits, low byte first, which is the order RIFF uses whatever the host's own
// byte order; higher bits are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// A 16-bit mono WAV file in memory: SDL_mixer converts it to the device's format on load.
std::vector<std::uint8_t> wavFile(const AudioClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts every byte after this field: 36 of header plus the samples. 100 samples give
    // dataBytes 200, a value of 236 here and a file of 244 bytes.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : clip.samples) {
        // Clamping first keeps the result within 16 bits: 2.0 becomes 32767 and -1.0 becomes
        // -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out,
              static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    return out;
}

// The clamp also keeps negative values out, which Mix_Volume takes as a query and not as a level.
// 0.5 gives 64 of 128.
int mixerVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend(const AudioClipBank& clips) {
    std::string missing;
    mix_ = LoadSdlMixer(&missing);
    if (!mix_) throw std::runtime_error("SDL_mixer is missing: " + missing);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw std::runtime_error(std::string("SDL audio did not start: ") + SDL_GetError());
    }
    if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The text is copied before SDL is shut down, which could change it. The destructor does
        // not run when a constructor throws, so the subsystem has to be released here.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("no audio device opened: " + why);
    }
    channels_ = mix_->AllocateChannels(kChannelStep);
    chunks_.reserve(clips.size());
    for (const AudioClip& clip : clips.clips()) {
        // SDL_RWFromConstMem reads this buffer in place, so it must live until the load returns.
        // The final 1 makes the mixer close the stream itself.
        const std::vector<std::uint8_t> wav = wavFile(clip);
        Mix_Chunk* chunk =
            mix_->LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk)
            problems_.push_back("Audio clip '" + clip.name + "' not loaded: " + SDL_GetError());
        // A failed clip still takes its slot, since play() uses the clip's id as the index here.
        chunks_.push_back(chunk);
    }
}

// Playback is halted before the chunks it reads are freed, and the chunks are freed while the
// device is still open.
SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    mix_->HaltChannel(-1);
    for (Mix_Chunk* c : chunks_) {
        if (c) mix_->FreeChunk(c);
    }
    mix_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t SdlMixerAudioBackend::loadedClips() const {
    return static_cast<std::size_t>(
        std::count_if(chunks_.begin(), chunks_.end(), [](Mix_Chunk* c) { return c != nullptr; }));
}

int SdlMixerAudioBackend::addVoice() {
    if (!freeVoices_.empty()) {
        const int v = freeVoices_.back();
        freeVoices_.pop_back();
        return v;
    }
    const int v = voices_++;
    // Voice v needs at least v + 1 channels, rounded up to a whole step: voice 16 asks for (16 /
    // 16 + 1) * 16 = 32.
    if (v >= channels_) channels_ = mix_->AllocateChannels((v / kChannelStep + 1) * kChannelStep);
    return v;
}

void SdlMixerAudioBackend::removeVoice(int voice) {
    if (!valid(voice)) return;
    mix_->HaltChannel(voice);
    freeVoices_.push_back(voice);
}

void SdlMixerAudioBackend::play(int voice, const AudioClip& clip, bool loop, float volume) {
    // A clip that failed to load is skipped here, so it stays silent without disturbing what the
    // voice is playing.
    if (!valid(voice) || clip.id >= chunks_.size() || !chunks_[clip.id]) return;
    mix_->Volume(voice, mixerVolume(volume));
    // The last argument counts repeats after the first pass: 0 plays once, -1 repeats until
    // halted.
    mix_->PlayChannel(voice, chunks_[clip.id], loop ? -1 : 0);
}

void SdlMixerAudioBackend::stop(int voice) {
    if (valid(voice)) mix_->HaltChannel(voice);
}

void SdlMixerAudioBackend::setVolume(int voice, float volume) {
    if (valid(voice)) mix_->Volume(voice, mixerVolume(volume));
}

SdlMixerOpening OpenSdlMixerDevice(const AudioClipBank& clips) {
    SdlMixerOpening opening;
    try {
        opening.backend = std::make_unique<SdlMixerAudioBackend>(clips);
    } catch (const std::exception& e) {
        opening.problem = e.what();
    }
    return opening;
}

std::unique_ptr<AudioBackend> ReportSdlMixerAudio(SdlMixerOpening opening) {
    if (!opening.backend) {
        Log::warn("No sound: {}; the game plays silently", opening.problem);
        return std::make_unique<SilentAudioBackend>();
    }
    for (const std::string& line : opening.backend->problems()) Log::warn("{}", line);
    Log::info("Sound on ({} driver, {} clips)", SDL_GetCurrentAudioDriver(),
              opening.backend->loadedClips());
    // The move is needed because a member of a parameter is not moved implicitly on return, and a
    // unique_ptr cannot be copied.
    return std::move(opening.backend);
}

std::unique_ptr<AudioBackend> OpenSdlMixerAudio(const AudioClipBank& clips) {
    return ReportSdlMixerAudio(OpenSdlMixerDevice(clips));
}

}  // namespace eng
