#pragma once
// A sound held in memory: mono samples in -1..1 at one sample rate. Clips are made once at
// start (synthesised, see Synth.h) and kept in an AudioClipBank; sources name them.
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;
    // Its place in the bank that holds it; backends keep their converted copies by it.
    std::size_t id = 0;

    double length() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

}  // namespace eng
