/*
 * Mixes tones and noise into a Track one sample at a time. Each add() turns seconds into sample
 * indexes, runs a source (a table oscillator, or hashed noise through filters), scales it by an
 * envelope and sums it into the track, so sounds can overlap. Envelopes, filters and oscillators
 * carry state from one sample to the next and must be stepped in order. normalize() sees only what
 * has been added so far, and toClip() copies the samples out.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kSineTableSize = 2048;
// Filters settle within a few milliseconds; a loop's noise is fed this much of its own tail
// before it starts, so the seam carries the same filter state as any other point.
constexpr double kNoisePreRoll = 0.05;

// The extra last entry closes the turn, so interpolating from entry 2047 can read its neighbour
// without wrapping the index.
const std::array<float, kSineTableSize + 1>& sineTable() {
    static const auto table = [] {
        std::array<float, kSineTableSize + 1> t{};
        for (int i = 0; i <= kSineTableSize; ++i) {
            t[static_cast<std::size_t>(i)] =
                static_cast<float>(std::sin(kTwoPi * i / kSineTableSize));
        }
        return t;
    }();
    return table;
}

double wrapTurns(double turns) {
    // Not std::floor: without SSE4.1 that is a library call, and this runs per sample.
    const double whole = static_cast<double>(static_cast<std::int64_t>(turns));
    // The cast truncates towards zero, so negative input leaves a negative fraction: -1.25 gives
    // -0.25, which becomes 0.75.
    const double f = turns - whole;
    return f < 0.0 ? f + 1.0 : f;
}

// Oscillator phases are fixed-point turns: 2^32 is one turn, and overflow wraps for free.
constexpr double kTurn = 4294967296.0;
constexpr int kTableBits = 11;
static_assert(1 << kTableBits == kSineTableSize);

// The top 11 bits pick the table entry and the low 21 the fraction between entries. A quarter
// turn, 0x40000000, gives entry 512 and fraction 0, which is the sine's peak.
float sineAt(const std::array<float, kSineTableSize + 1>& t, std::uint32_t phase) {
    const std::uint32_t i = phase >> (32 - kTableBits);
    const float f = static_cast<float>(phase & ((1u << (32 - kTableBits)) - 1)) *
                    (1.0f / static_cast<float>(1u << (32 - kTableBits)));
    return t[i] + (t[i + 1] - t[i]) * f;
}

float wave(const std::array<float, kSineTableSize + 1>& t, Wave w, std::uint32_t phase) {
    switch (w) {
        case Wave::Sine:
            return sineAt(t, phase);
        case Wave::Triangle: {
            // A quarter turn on, so it starts at zero and rises, like the sine.
            const float p = static_cast<float>(phase + 0x40000000u) * (1.0f / 4294967296.0f);
            // Phase 0 gives p = 0.25 and level 0; a quarter turn gives 0.5 and 1; at three
            // quarters the sum wraps to 0 and gives -1.
            return 1.0f - 4.0f * std::abs(p - 0.5f);
        }
    }
    return 0.0f;
}

// Steps an Envelope sample by sample, without exp() per sample.
class EnvelopeSteps {
  public:
    // The release is clamped to the sound's length, so a short sound fades over all of it. fall_
    // is the factor per sample that shrinks the level to 1/e, about 0.37, after `decay` seconds.
    EnvelopeSteps(const Envelope& e, std::int64_t length, int rate)
        : length_(length),
          attack_(std::max<std::int64_t>(0, std::llround(e.attack * rate))),
          release_(std::clamp<std::int64_t>(std::llround(e.release * rate), 0, length)),
          fall_(e.decay > 0.0f ? static_cast<float>(std::exp(-1.0 / (e.decay * rate))) : 1.0f) {}

    // Level of sample i, for i = 0, 1, 2, ... in turn.
    float next(std::int64_t i) {
        float g = level_;
        // The decay waits for the attack to end, because level_ changes only in the other branch.
        // An attack of 4 samples gives 0.25, 0.5, 0.75 and 1.
        if (i < attack_) {
            g *= static_cast<float>(i + 1) / static_cast<float>(attack_);
        } else {
            level_ *= fall_;
        }
        const std::int64_t left = length_ - i;
        // Dividing by release_ + 1 makes the fade start below full level and end above zero: with
        // a release of 3 samples the factors are 3/4, 2/4 and 1/4.
        if (left <= release_) g *= static_cast<float>(left) / static_cast<float>(release_ + 1);
        return g;
    }

  private:
    std::int64_t length_, attack_, release_;
    float fall_;
    float level_ = 1.0f;
};

// One-pole low-pass; the coefficient is a cheap, monotonic stand-in for 1 - exp(-w).
class OnePole {
  public:
    void setCutoff(double hz, int rate) {
        const double w = kTwoPi * hz / rate;
        // For any positive cutoff this lies between 0 and 1, so the filter moves towards its input
        // without overshooting.
        a_ = static_cast<float>(w / (1.0 + w));
    }
    float process(float x) {
        y_ += a_ * (x - y_);
        return y_;
    }

  private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

float tremolo(const Noise& n, double seconds) {
    if (n.tremoloDepth <= 0.0f) return 1.0f;
    // The gain swings between 1 - tremoloDepth and 1. The quarter turn makes it start at full
    // level.
    return 1.0f - n.tremoloDepth * (0.5f - 0.5f * sine(n.tremoloHz * seconds + 0.25));
}

}  // namespace

Track::Track(double seconds, Kind kind, int sampleRate)
    : kind_(kind),
      rate_(sampleRate),
      samples_(static_cast<std::size_t>(std::max<long long>(0, std::llround(seconds * sampleRate))),
               0.0f) {}

std::int64_t Track::at(double seconds) const {
    return std::llround(seconds * rate_);
}

void Track::normalize(float peak) {
    float loudest = 0.0f;
    for (float s : samples_) loudest = std::max(loudest, std::abs(s));
    // A silent track is left alone, as scaling it would divide by zero.
    if (loudest <= 0.0f) return;
    const float k = peak / loudest;
    for (float& s : samples_) s *= k;
}

AudioClip Track::toClip(std::string name) const {
    AudioClip c;
    c.name = std::move(name);
    c.sampleRate = rate_;
    c.samples = samples_;
    return c;
}

float sine(double turns) {
    const auto& t = sineTable();
    const double pos = wrapTurns(turns) * kSineTableSize;
    const auto i = static_cast<std::size_t>(pos);
    const float f = static_cast<float>(pos - static_cast<double>(i));
    return t[i] + (t[i + 1] - t[i]) * f;
}

float noteHz(int midiNote) {
    return static_cast<float>(440.0 * std::pow(2.0, (midiNote - 69) / 12.0));
}

float whiteNoise(std::uint32_t seed, std::int64_t index) {
    const auto u = static_cast<std::uint64_t>(index);
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(u) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(u >> 32) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // The top 24 bits fit a float exactly and are scaled from 0..16777215 to -1 up to just under
    // 1.
    return static_cast<float>(h >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

void add(Track& track, const Tone& tone) {
    const int rate = track.rate();
    const std::int64_t first = track.at(tone.start);
    const std::int64_t n = track.at(tone.duration);
    // The glide divides by the frequency, and a loop track's wrap divides by its size, so neither
    // may be zero.
    if (n <= 0 || track.size() == 0 || tone.freq <= 0.0f) return;
    const auto& table = sineTable();
    // The ratio between neighbouring samples: n steps of it take the pitch from freq to freqEnd.
    const double glide =
        tone.freqEnd > 0.0f ? std::pow(double(tone.freqEnd) / tone.freq, 1.0 / double(n)) : 1.0;
    double step = tone.freq / rate * kTurn;
    const auto vibratoStep = static_cast<std::uint32_t>(tone.vibratoHz / rate * kTurn);
    std::uint32_t phase = 0, vibrato = 0;
    EnvelopeSteps env(tone.env, n, rate);
    for (std::int64_t i = 0; i < n; ++i) {
        track.add(first + i, tone.amp * env.next(i) * wave(table, tone.wave, phase));
        // Vibrato bends a copy of the step, so its swings do not build up in the glide.
        double s = step;
        if (tone.vibratoDepth > 0.0f) {
            s *= 1.0 + tone.vibratoDepth * sineAt(table, vibrato);
            vibrato += vibratoStep;
        }
        phase += static_cast<std::uint32_t>(s);
        step *= glide;
    }
}

void add(Track& track, const Noise& noise) {
    const int rate = track.rate();
    const std::int64_t size = track.size();
    const std::int64_t first = track.at(noise.start);
    const std::int64_t n = track.at(noise.duration);
    if (n <= 0 || size == 0) return;
    // A loop's noise repeats with the loop; a one-shot's just runs on.
    auto sampleAt = [&](std::int64_t index) {
        // The remainder of a negative index is negative, hence the second wrap: index -5 in a loop
        // of 100 reads sample 95. That is how the pre-roll of noise starting at 0 gets the loop's
        // tail.
        return whiteNoise(noise.seed, track.loops() ? ((index % size) + size) % size : index);
    };
    OnePole high, low1, low2;
    if (noise.highpassHz > 0.0f) high.setCutoff(noise.highpassHz, rate);
    double cutoff = noise.lowpassHz;
    const double sweep = noise.lowpassHz > 0.0f && noise.lowpassEndHz > 0.0f
                             ? std::pow(double(noise.lowpassEndHz) / noise.lowpassHz, 1.0 / n)
                             : 1.0;
    // The high-pass is the input minus its own low-passed copy; two low-passes in a row cut more
    // steeply than one. Each call advances the filters' state.
    auto filter = [&](float x) {
        if (noise.highpassHz > 0.0f) x -= high.process(x);
        if (noise.lowpassHz > 0.0f) x = low2.process(low1.process(x));
        return x;
    };
    if (cutoff > 0.0) {
        low1.setCutoff(cutoff, rate);
        low2.setCutoff(cutoff, rate);
    }
    // The envelope scales the filtered signal, so the pre-roll feeds the filters without it.
    for (std::int64_t i = -track.at(kNoisePreRoll); i < 0; ++i) {
        filter(sampleAt(first + i) * tremolo(noise, double(i) / rate));
    }
    EnvelopeSteps env(noise.env, n, rate);
    for (std::int64_t i = 0; i < n; ++i) {
        // Without a sweep the coefficients set before the pre-roll stay valid, so the division per
        // sample is saved.
        if (sweep != 1.0) {
            low1.setCutoff(cutoff, rate);
            low2.setCutoff(cutoff, rate);
            cutoff *= sweep;
        }
        const float x = sampleAt(first + i) * tremolo(noise, double(i) / rate);
        track.add(first + i, noise.amp * env.next(i) * filter(x));
    }
}

}  // namespace eng::synth
