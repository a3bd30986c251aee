/*
 * Opens the mixer library and fills a table of function pointers from it. The outcome, good or
 * bad, is kept in a static, so later calls return the same table or the same reason without trying
 * again.
 */
#include "engine/audio/SdlMixerLibrary.h"

#include <dlfcn.h>

#ifndef SLICEWORK_SDL_MIXER_LIBRARY
#define SLICEWORK_SDL_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace eng {
namespace {

struct Loaded {
    SdlMixerLibrary library{};
    bool ok = false;
    std::string why;
};

// F is deduced from the table's field, so each symbol is cast to the signature declared there.
template <class F>
bool find(void* handle, const char* name, F& out, std::string& why) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) why = std::string(SLICEWORK_SDL_MIXER_LIBRARY) + " has no " + name;
    return out != nullptr;
}

Loaded load() {
    Loaded l;
    // Kept loaded for the life of the process, as a linked library would be.
    void* h = dlopen(SLICEWORK_SDL_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        l.why = e ? e : SLICEWORK_SDL_MIXER_LIBRARY " could not be loaded";
        return l;
    }
    SdlMixerLibrary& m = l.library;
    // The chain stops at the first missing symbol, so the reason names that one. Later fields stay
    // null, but LoadSdlMixer hands out the table only when all were found.
    l.ok = find(h, "Mix_OpenAudio", m.OpenAudio, l.why) &&
           find(h, "Mix_CloseAudio", m.CloseAudio, l.why) &&
           find(h, "Mix_AllocateChannels", m.AllocateChannels, l.why) &&
           find(h, "Mix_LoadWAV_RW", m.LoadWAV_RW, l.why) &&
           find(h, "Mix_FreeChunk", m.FreeChunk, l.why) &&
           find(h, "Mix_PlayChannel", m.PlayChannel, l.why) &&
           find(h, "Mix_HaltChannel", m.HaltChannel, l.why) &&
           find(h, "Mix_Volume", m.Volume, l.why);
    return l;
}

}  // namespace

const SdlMixerLibrary* LoadSdlMixer(std::string* why) {
    static const Loaded loaded = load();
    if (!loaded.ok && why) *why = loaded.why;
    return loaded.ok ? &loaded.library : nullptr;
}

}  // namespace eng
