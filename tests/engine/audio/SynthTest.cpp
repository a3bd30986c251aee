/*
 * Checks the sound synthesis by rendering tones and noise into short tracks and measuring the
 * samples. The tests build a Track of a set length and kind, add sounds to it, and read peaks over
 * time windows or the clip made from it. The last test covers the bank such clips go into.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioClipBank.h"

namespace {

using namespace eng::synth;

// Largest absolute sample from one time up to, but not including, another. The end is clamped to
// the track's size, and an empty window gives 0, the same as silence.
float peakIn(const Track& t, double from, double to) {
    float p = 0.0f;
    for (std::int64_t i = t.at(from); i < std::min(t.at(to), t.size()); ++i)
        p = std::max(p, std::abs(t.samples()[static_cast<std::size_t>(i)]));
    return p;
}

TEST(Synth, ToneFollowsItsEnvelopeAndStaysInItsTime) {
    Track t(1.0, Track::Kind::OneShot);
    add(t, Tone{.start = 0.2f,
                .duration = 0.5f,
                .freq = 440.0f,
                .amp = 0.5f,
                .env = {.attack = 0.01f, .decay = 0.0f, .release = 0.05f}});
    EXPECT_EQ(peakIn(t, 0.0, 0.2), 0.0f);
    // The tone lasts from 0.2 to 0.7 s. Its attack is over at 0.21 and its release starts at 0.65,
    // so this window sees only the full level.
    EXPECT_NEAR(peakIn(t, 0.3, 0.6), 0.5f, 0.01f);
    EXPECT_EQ(peakIn(t, 0.7, 1.0), 0.0f);
    // The release fades the last sample to (nearly) nothing: no click at the end.
    EXPECT_LT(std::abs(t.samples()[static_cast<std::size_t>(t.at(0.7)) - 1]), 0.01f);
}

TEST(Synth, OneShotsDropTheirTailAndLoopsWrapIt) {
    // Runs from 0.9 to 1.2 s in a 1 s track, so 0.2 s hangs over the end. The one-shot loses it;
    // the loop carries it into 0 to 0.2 s. The windows below stop just short of 0.2 and start just
    // after it.
    const Tone tail{.start = 0.9f, .duration = 0.3f, .freq = 200.0f, .amp = 0.5f, .env = {}};
    Track once(1.0, Track::Kind::OneShot), loop(1.0, Track::Kind::Loop);
    add(once, tail);
    add(loop, tail);
    EXPECT_EQ(peakIn(once, 0.0, 0.9), 0.0f);
    EXPECT_GT(peakIn(loop, 0.0, 0.18), 0.4f);
    EXPECT_EQ(peakIn(loop, 0.21, 0.9), 0.0f);
}

TEST(Synth, NoiseIsRepeatableAndFilteringTamesIt) {
    EXPECT_EQ(whiteNoise(7, 12345), whiteNoise(7, 12345));
    EXPECT_NE(whiteNoise(7, 12345), whiteNoise(8, 12345));
    Track raw(0.5, Track::Kind::OneShot), muffled(0.5, Track::Kind::OneShot);
    add(raw, Noise{.duration = 0.5f, .amp = 0.5f, .seed = 3, .env = {}});
    add(muffled, Noise{.duration = 0.5f, .amp = 0.5f, .lowpassHz = 300.0f, .seed = 3, .env = {}});
    // Sums the steps between neighbouring samples. Fast changes make large steps, so taking out
    // high frequencies lowers the sum even at the same amp.
    auto roughness = [](const Track& t) {
        double r = 0.0;
        for (std::size_t i = 1; i < t.samples().size(); ++i)
            r += std::abs(t.samples()[i] - t.samples()[i - 1]);
        return r;
    };
    EXPECT_LT(roughness(muffled), 0.1 * roughness(raw));
}

TEST(Synth, NormalizeSetsThePeakAndTheClipKeepsRateAndLength) {
    Track t(0.25, Track::Kind::OneShot, 8000);
    add(t, Tone{.duration = 0.25f, .freq = 100.0f, .amp = 0.2f, .env = {}});
    t.normalize(0.8f);
    EXPECT_NEAR(peakIn(t, 0.0, 0.25), 0.8f, 1e-5f);
    const eng::AudioClip c = t.toClip("hum");
    EXPECT_EQ(c.sampleRate, 8000);
    EXPECT_DOUBLE_EQ(c.length(), 0.25);
}

TEST(AudioClipBank, FindsByNameAndRefusesASecondClipOfTheSameName) {
    eng::AudioClipBank bank;
    bank.add(Track(0.1, Track::Kind::OneShot).toClip("a"));
    bank.add(Track(0.2, Track::Kind::OneShot).toClip("b"));
    ASSERT_NE(bank.find("b"), nullptr);
    // Ids follow the order of adding, from 0, so the second clip has 1. The refused clip further
    // down leaves the size at 2.
    EXPECT_EQ(bank.find("b")->id, 1u);
    EXPECT_EQ(bank.find("c"), nullptr);
    EXPECT_THROW(bank.add(Track(0.1, Track::Kind::OneShot).toClip("a")), std::invalid_argument);
    EXPECT_EQ(bank.size(), 2u);
}

}  // namespace
