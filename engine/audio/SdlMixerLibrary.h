#pragma once
// SDL_mixer's entry points that the backend calls, looked up in the library at run time rather
// than linked: the library and the codec libraries it brings (some twenty, fluidsynth and glib
// among them) would otherwise cost every launch about 8 ms before main() even begins. The sound
// device opens after the first frame anyway, so loading waits until then too.
// - LoadSdlMixer() loads it once, from any thread; null (with the reason) when it cannot.
#include <SDL_mixer.h>

#include <string>

namespace eng {

struct SdlMixerLibrary {
    int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunkSize);
    void (*CloseAudio)();
    int (*AllocateChannels)(int channels);
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops* src, int freeSrc);
    void (*FreeChunk)(Mix_Chunk* chunk);
    int (*PlayChannel)(int channel, Mix_Chunk* chunk, int loops);
    int (*HaltChannel)(int channel);
    int (*Volume)(int channel, int volume);
};

const SdlMixerLibrary* LoadSdlMixer(std::string* why = nullptr);

}  // namespace eng
