#pragma once
// Where sources send their sound. The World holds one (silent unless the app sets another).
// - A source takes one voice for its whole life and gives it back when it is destroyed; a voice
//   plays one clip at a time, and play() on a busy voice cuts what it played.
// - Playing state is not the backend's business: sources keep it on the world's clock, so
//   every backend, the silent one included, sees the same game.
// - Calls must not allocate in steady play; a backend converts its clips once, up front.
#include "engine/audio/AudioClip.h"

namespace eng {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual int addVoice() = 0;
    virtual void removeVoice(int voice) = 0;
    virtual void play(int voice, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
};

}  // namespace eng
