#pragma once
// Stands in for a sound device that is still opening, so the game need not wait for it: opening
// one can take a tenth of a second or more (a sound server to reach, drivers tried in turn).
// - Until attach() it hands out voices of its own and remembers, per voice, the loop it plays.
// - attach() gives every voice handed out so far one of the device's, starts the loops that are
//   playing at that moment and forwards everything from then on. One-shots that started before
//   it are not heard: they would come late.
// - Not thread-safe: call it, attach() included, from the thread that runs the game.
// - Allocates only when a voice is added beyond all those ever handed out, like the backends.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class DeferredAudioBackend final : public AudioBackend {
  public:
    void attach(std::unique_ptr<AudioBackend> device);
    bool attached() const { return device_ != nullptr; }

    int addVoice() override;
    void removeVoice(int voice) override;
    void play(int voice, const AudioClip& clip, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;

  private:
    struct Voice {
        int device = -1;                  // the device's voice, once attached
        const AudioClip* loop = nullptr;  // looping now; null when silent or a one-shot
        float volume = 1.0f;
    };
    bool valid(int voice) const {
        return voice >= 0 && static_cast<std::size_t>(voice) < voices_.size();
    }

    std::unique_ptr<AudioBackend> device_;
    std::vector<Voice> voices_;
    std::vector<int> free_;
};

}  // namespace eng
