#pragma once
// An audio backend that writes down what sources ask of it, and clips of a given length.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace testsupport {

class RecordingAudioBackend : public eng::AudioBackend {
  public:
    struct Call {
        std::string what;  // "play", "stop", "volume", "remove"
        int voice = -1;
        std::string clip;
        bool loop = false;
        float volume = 0.0f;
    };
    std::vector<Call> calls;
    int voicesMade = 0;

    int addVoice() override { return voicesMade++; }
    void removeVoice(int voice) override { calls.push_back({"remove", voice, "", false, 0.0f}); }
    void play(int voice, const eng::AudioClip& clip, bool loop, float volume) override {
        calls.push_back({"play", voice, clip.name, loop, volume});
    }
    void stop(int voice) override { calls.push_back({"stop", voice, "", false, 0.0f}); }
    void setVolume(int voice, float volume) override {
        calls.push_back({"volume", voice, "", false, volume});
    }

    long count(const std::string& what) const {
        return std::count_if(calls.begin(), calls.end(),
                             [&](const Call& c) { return c.what == what; });
    }
};

// A silent clip `seconds` long (1000 samples a second): enough for timing.
inline eng::AudioClip silentClip(std::string name, double seconds) {
    eng::AudioClip c;
    c.name = std::move(name);
    c.sampleRate = 1000;
    c.samples.assign(static_cast<std::size_t>(seconds * 1000.0 + 0.5), 0.0f);
    return c;
}

}  // namespace testsupport
