#pragma once
// A small sound-synthesis kit for clips made at start-up: tones with pitch glides, filtered
// noise, envelopes. Everything is deterministic (noise is a hash of the sample index and a
// seed), and cheap: sines come from a table, envelopes and glides step by multiplication.
// - A Track is a clip being written. A one-shot track drops what falls past its end; a loop
//   track wraps it to the start, so tails ring on into the head and the seam is seamless.
// - Times and lengths are in seconds, frequencies in Hz, amplitudes linear (1 = full scale).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng::synth {

constexpr int kSampleRate = 22050;

class Track {
  public:
    enum class Kind { OneShot, Loop };
    Track(double seconds, Kind kind, int sampleRate = kSampleRate);

    int rate() const { return rate_; }
    std::int64_t size() const { return static_cast<std::int64_t>(samples_.size()); }
    bool loops() const { return kind_ == Kind::Loop; }
    // Index of the sample at `seconds`.
    std::int64_t at(double seconds) const;
    void add(std::int64_t index, float value) {
        const std::int64_t n = size();
        if (index >= 0 && index < n) {
            samples_[static_cast<std::size_t>(index)] += value;
        } else if (kind_ == Kind::Loop) {
            samples_[static_cast<std::size_t>(((index % n) + n) % n)] += value;
        }
    }
    const std::vector<float>& samples() const { return samples_; }
    // Scales the track so that its loudest sample is `peak`.
    void normalize(float peak);
    AudioClip toClip(std::string name) const;

  private:
    Kind kind_;
    int rate_;
    std::vector<float> samples_;
};

// Attack (linear rise), then an exponential fall with time constant `decay` (0 holds the
// level), and a linear fade over the last `release` seconds of the sound.
struct Envelope {
    float attack = 0.004f;
    float decay = 0.0f;
    float release = 0.01f;
};

enum class Wave { Sine, Triangle };

struct Tone {
    float start = 0.0f;
    float duration = 0.1f;
    float freq = 440.0f;
    float freqEnd = 0.0f;  // glides there over the duration (exponentially); 0 keeps `freq`
    float amp = 0.5f;
    Wave wave = Wave::Sine;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // share of the frequency
    Envelope env;
};

struct Noise {
    float start = 0.0f;
    float duration = 0.1f;
    float amp = 0.5f;
    float lowpassHz = 0.0f;     // 0: no low-pass
    float lowpassEndHz = 0.0f;  // sweeps the low-pass there; 0 keeps it
    float highpassHz = 0.0f;    // 0: no high-pass
    float tremoloHz = 0.0f;     // level wobble, e.g. a roller's bumps
    float tremoloDepth = 0.0f;  // 0..1
    std::uint32_t seed = 1;
    Envelope env;
};

void add(Track& track, const Tone& tone);
void add(Track& track, const Noise& noise);

// One turn of a sine: sine(0.25) == 1.
float sine(double turns);
// Equal-tempered pitch: 69 is A4 (440 Hz), 60 is middle C.
float noteHz(int midiNote);
// White noise in -1..1 for sample `index`, the same for the same seed and index.
float whiteNoise(std::uint32_t seed, std::int64_t index);

}  // namespace eng::synth
