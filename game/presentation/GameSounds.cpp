/*
 * Synthesises the game's effects, music and conveyor hum from layered tones and noise. Each sound
 * function creates a Track of fixed length, adds its layers and passes it to finish, which must
 * come last because it scales the finished mix. The sound functions share no mutable state, so one
 * can be changed without touching the others. AddGameSounds runs them all and hands the clips to
 * the bank; they are local to this file, so a new one is heard of only if it joins the list there.
 */
#include "game/presentation/GameSounds.h"

#include <array>
#include <chrono>

#include "engine/audio/AudioClipBank.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

namespace {

using eng::synth::add;
using eng::synth::Envelope;
using eng::synth::Noise;
using eng::synth::noteHz;
using eng::synth::Tone;
using eng::synth::Track;
using eng::synth::Wave;

// Shared by the effects, so they come out at one peak level; the music and the belt hum pass lower
// ones.
constexpr float kEffectPeak = 0.8f;

// Because the whole mix is scaled to the peak, the amp values inside a sound set only the balance
// between its layers. Doubling all of them would leave the clip as loud as before.
eng::AudioClip finish(Track& t, const char* name, float peak = kEffectPeak) {
    t.normalize(peak);
    return t.toClip(name);
}

// A soft, heavy slap of dough on steel.
eng::AudioClip thud() {
    Track t(0.28, Track::Kind::OneShot);
    // The body of the slap: the pitch falls by about an octave, from 95 to 48 Hz.
    add(t, Tone{.duration = 0.26f,
                .freq = 95.0f,
                .freqEnd = 48.0f,
                .amp = 1.0f,
                .env = {.attack = 0.002f, .decay = 0.07f, .release = 0.05f}});
    // A short muffled burst marks the moment of contact and is over long before the tone, 0.05 s
    // against 0.26.
    add(t, Noise{.duration = 0.05f,
                 .amp = 0.5f,
                 .lowpassHz = 900.0f,
                 .seed = 11,
                 .env = {.attack = 0.001f, .decay = 0.015f, .release = 0.01f}});
    return finish(t, "thud");
}

// A rolling pin's rumble, bumping as it turns.
eng::AudioClip roll() {
    Track t(0.5, Track::Kind::OneShot);
    // Noise and tone share one envelope, so the rumble and its low note swell and fade together.
    const Envelope env{.attack = 0.05f, .decay = 0.0f, .release = 0.18f};
    add(t, Noise{.duration = 0.5f,
                 .amp = 1.0f,
                 .lowpassHz = 500.0f,
                 .tremoloHz = 16.0f,
                 .tremoloDepth = 0.6f,
                 .seed = 12,
                 .env = env});
    add(t, Tone{.duration = 0.5f, .freq = 70.0f, .amp = 0.3f, .wave = Wave::Triangle, .env = env});
    return finish(t, "roll");
}

// The press comes down, then lets off steam.
eng::AudioClip hiss() {
    Track t(0.5, Track::Kind::OneShot);
    add(t, Tone{.duration = 0.12f,
                .freq = 140.0f,
                .freqEnd = 70.0f,
                .amp = 0.8f,
                .env = {.attack = 0.002f, .decay = 0.04f, .release = 0.03f}});
    // The steam starts at 0.04 s, while the 0.12 s press tone still sounds, so the two run into
    // each other. It ends at 0.48 s, inside the half-second track.
    add(t, Noise{.start = 0.04f,
                 .duration = 0.44f,
                 .amp = 0.6f,
                 .lowpassHz = 7000.0f,
                 .highpassHz = 2500.0f,
                 .seed = 13,
                 .env = {.attack = 0.03f, .decay = 0.2f, .release = 0.15f}});
    return finish(t, "hiss");
}

// A bottle squeezed: a gurgle that opens up.
eng::AudioClip squirt() {
    Track t(0.36, Track::Kind::OneShot);
    // The low-pass limit climbs from 600 to 2400 Hz over a fixed 300 Hz floor, so the band widens
    // as the sound goes on; that is the opening up.
    add(t, Noise{.duration = 0.34f,
                 .amp = 1.0f,
                 .lowpassHz = 600.0f,
                 .lowpassEndHz = 2400.0f,
                 .highpassHz = 300.0f,
                 .tremoloHz = 28.0f,
                 .tremoloDepth = 0.5f,
                 .seed = 14,
                 .env = {.attack = 0.02f, .decay = 0.12f, .release = 0.08f}});
    // A quiet tone rising from 220 to 520 Hz follows the filter upwards.
    add(t, Tone{.duration = 0.25f,
                .freq = 220.0f,
                .freqEnd = 520.0f,
                .amp = 0.25f,
                .vibratoHz = 30.0f,
                .vibratoDepth = 0.05f,
                .env = {.attack = 0.01f, .decay = 0.1f, .release = 0.05f}});
    return finish(t, "squirt");
}

// Bits of topping pattering down: short bright grains at scattered times.
eng::AudioClip sprinkle() {
    Track t(0.56, Track::Kind::OneShot);
    for (int k = 0; k < 14; ++k) {
        // Shifts noise from the range -1 to 1 into 0 to 1. The two draws use different seeds, so a
        // grain's timing does not follow its pitch and level.
        const float r1 = 0.5f + 0.5f * eng::synth::whiteNoise(15, k);
        const float r2 = 0.5f + 0.5f * eng::synth::whiteNoise(16, k);
        // Grains come 0.034 s apart with up to 0.012 s of scatter, less than the step, so they
        // keep their order. The last starts at 0.464 s at the latest and ends by 0.504, inside the
        // 0.56 s track.
        const float at = 0.01f + 0.034f * static_cast<float>(k) + 0.012f * r1;
        // r2 also sets the pitch, so brighter grains are louder. That extra fades along the run:
        // the first grain can reach 0.5, the last, with a factor of 0.35, only 0.37.
        const float level = 0.3f + 0.2f * r2 * (1.0f - static_cast<float>(k) / 20.0f);
        add(t, Tone{.start = at,
                    .duration = 0.04f,
                    .freq = 2500.0f + 2500.0f * r2,
                    .amp = level,
                    .env = {.attack = 0.001f, .decay = 0.008f, .release = 0.01f}});
        // Each grain's tick gets its own seed, 17 to 30, so the 14 ticks are not copies of one
        // noise burst.
        add(t, Noise{.start = at,
                     .duration = 0.015f,
                     .amp = 0.5f * level,
                     .highpassHz = 3000.0f,
                     .seed = 17u + static_cast<unsigned>(k),
                     .env = {.attack = 0.001f, .decay = 0.004f, .release = 0.005f}});
    }
    return finish(t, "sprinkle");
}

// Hot air rushing past the oven mouth.
eng::AudioClip whoosh() {
    Track t(0.75, Track::Kind::OneShot);
    // A long attack and a long release, 0.72 s together, take up nearly all of the 0.74 s, so the
    // rush swells and dies away with hardly a level stretch.
    const Envelope env{.attack = 0.3f, .decay = 0.0f, .release = 0.42f};
    add(t, Noise{.duration = 0.74f,
                 .amp = 1.0f,
                 .lowpassHz = 250.0f,
                 .lowpassEndHz = 2500.0f,
                 .seed = 18,
                 .env = env});
    add(t, Tone{.duration = 0.74f, .freq = 60.0f, .amp = 0.15f, .env = env});
    return finish(t, "whoosh");
}

// Two knuckle raps on a wooden table.
eng::AudioClip knock() {
    Track t(0.25, Track::Kind::OneShot);
    for (int k = 0; k < 2; ++k) {
        const float at = 0.1f * static_cast<float>(k);
        // The second rap, 0.1 s after the first, is a quarter weaker; level scales all three
        // layers alike, so its balance stays the same.
        const float level = k == 0 ? 1.0f : 0.75f;
        add(t, Tone{.start = at,
                    .duration = 0.12f,
                    .freq = 190.0f,
                    .freqEnd = 170.0f,
                    .amp = 0.8f * level,
                    .env = {.attack = 0.001f, .decay = 0.035f}});
        add(t, Tone{.start = at,
                    .duration = 0.08f,
                    .freq = 420.0f,
                    .amp = 0.3f * level,
                    .env = {.attack = 0.001f, .decay = 0.02f}});
        add(t, Noise{.start = at,
                     .duration = 0.02f,
                     .amp = 0.4f * level,
                     .lowpassHz = 2500.0f,
                     .seed = 19u + static_cast<unsigned>(k),
                     .env = {.attack = 0.0005f, .decay = 0.005f}});
    }
    return finish(t, "knock");
}

// A cardboard box set down on the stack.
eng::AudioClip boxLand() {
    Track t(0.32, Track::Kind::OneShot);
    // Built like the thud but pitched higher, 120 falling to 65 Hz, with a longer and brighter
    // noise layer on top.
    add(t, Tone{.duration = 0.3f,
                .freq = 120.0f,
                .freqEnd = 65.0f,
                .amp = 0.9f,
                .env = {.attack = 0.002f, .decay = 0.06f, .release = 0.05f}});
    add(t, Noise{.duration = 0.12f,
                 .amp = 0.7f,
                 .lowpassHz = 1200.0f,
                 .seed = 21,
                 .env = {.attack = 0.001f, .decay = 0.03f, .release = 0.03f}});
    return finish(t, "boxLand");
}

// A quick upward blip as the remover lifts a pizza away.
eng::AudioClip pop() {
    Track t(0.14, Track::Kind::OneShot);
    // The rise from 500 to 1300 Hz is squeezed into 0.08 s, which makes it a blip and not a slide.
    add(t, Tone{.duration = 0.08f,
                .freq = 500.0f,
                .freqEnd = 1300.0f,
                .amp = 0.9f,
                .env = {.attack = 0.002f, .decay = 0.025f, .release = 0.02f}});
    add(t, Noise{.duration = 0.01f,
                 .amp = 0.3f,
                 .highpassHz = 1000.0f,
                 .seed = 22,
                 .env = {.attack = 0.0005f, .decay = 0.003f}});
    return finish(t, "pop");
}

eng::AudioClip click() {
    Track t(0.07, Track::Kind::OneShot);
    add(t, Tone{.duration = 0.04f,
                .freq = 2000.0f,
                .amp = 0.8f,
                .env = {.attack = 0.0005f, .decay = 0.007f}});
    add(t, Tone{.duration = 0.05f,
                .freq = 1000.0f,
                .amp = 0.4f,
                .env = {.attack = 0.0005f, .decay = 0.012f}});
    add(t, Noise{.duration = 0.006f,
                 .amp = 0.3f,
                 .highpassHz = 2000.0f,
                 .seed = 23,
                 .env = {.attack = 0.0005f, .decay = 0.002f}});
    return finish(t, "click");
}

// A calm 10-second loop at 96 beats a minute: Cmaj7, Am7, Fmaj7, G6, with a soft pad, a
// plucked bass on beats one and three and an eighth-note arpeggio. Tails past the end wrap
// into the start, so the loop has no seam.
eng::AudioClip music() {
    // 60 seconds over 96 beats is 0.625 s; a bar is then 2.5 s and the four bars make the 10 s.
    constexpr float kBeat = 0.625f;
    constexpr float kBar = 4.0f * kBeat;
    // Notes are semitone numbers, 12 to the octave. Each row must start with its chord's root,
    // since the bass reads entry 0; reordering a row would change the bass line.
    constexpr std::array<std::array<int, 4>, 4> kChords{
        {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}}};
    // One row a chord, read with the same bar index, so a chord added above needs a row here too.
    constexpr std::array<std::array<int, 8>, 4> kArpeggio{{{72, 79, 76, 79, 72, 79, 76, 74},
                                                           {69, 76, 72, 76, 69, 76, 72, 71},
                                                           {65, 72, 69, 72, 77, 72, 69, 67},
                                                           {67, 74, 71, 74, 67, 74, 71, 71}}};
    Track t(4.0 * kBar, Track::Kind::Loop);
    for (std::size_t bar = 0; bar < kChords.size(); ++bar) {
        const float at = kBar * static_cast<float>(bar);
        for (int note : kChords[bar]) {
            const Envelope pad{.attack = 0.5f, .decay = 0.0f, .release = 0.7f};
            // Each pad note runs 0.6 s into the next bar, so one chord fades under the rise of the
            // next. The last bar's notes start at 7.5 s and end at 10.6, putting 0.6 s back at the
            // loop's start.
            add(t, Tone{.start = at,
                        .duration = kBar + 0.6f,
                        .freq = noteHz(note),
                        .amp = 0.05f,
                        .vibratoHz = 4.5f,
                        .vibratoDepth = 0.002f,
                        .env = pad});
            // The same note an octave up at about a quarter of the level adds a little brightness.
            add(t, Tone{.start = at,
                        .duration = kBar + 0.6f,
                        .freq = noteHz(note + 12),
                        .amp = 0.012f,
                        .env = pad});
        }
        const int root = kChords[bar][0] - 12;
        // Beats count from 0 here. The two notes start 1.25 s apart and last 1.2, so bass notes do
        // not overlap.
        for (int beat : {0, 2}) {
            add(t, Tone{.start = at + kBeat * static_cast<float>(beat),
                        .duration = 1.2f,
                        .freq = noteHz(root),
                        .amp = 0.22f,
                        .wave = Wave::Triangle,
                        .env = {.attack = 0.01f, .decay = 0.45f, .release = 0.3f}});
        }
        for (std::size_t k = 0; k < kArpeggio[bar].size(); ++k) {
            // Half a beat is 0.3125 s, so the eighth note of a bar starts at 2.1875 s. Notes last
            // 0.9 s and ring over the ones that follow.
            const float on = at + 0.5f * kBeat * static_cast<float>(k);
            const float hz = noteHz(kArpeggio[bar][k]);
            add(t, Tone{.start = on,
                        .duration = 0.9f,
                        .freq = hz,
                        .amp = 0.16f,
                        .env = {.attack = 0.004f, .decay = 0.22f, .release = 0.2f}});
            // The octave above decays sooner than the note itself, which gives the pluck a bright
            // start and a softer tail.
            add(t, Tone{.start = on,
                        .duration = 0.4f,
                        .freq = 2.0f * hz,
                        .amp = 0.04f,
                        .env = {.attack = 0.004f, .decay = 0.1f, .release = 0.1f}});
        }
    }
    // Peaks below the effects' 0.8, so they stand out over the music.
    return finish(t, "music", 0.6f);
}

// The conveyor's motor and rollers: a 55 Hz hum with its overtones over rumbling noise.
// Every frequency fits a whole number of cycles into the 2-second loop.
eng::AudioClip beltHum() {
    constexpr float kLength = 2.0f;
    Track t(kLength, Track::Kind::Loop);
    // No fade at either end: in a loop it would be heard as a dip every 2 seconds.
    const Envelope steady{.attack = 0.0f, .decay = 0.0f, .release = 0.0f};
    // In 2 seconds 55 Hz makes 110 cycles, and the 6 Hz tremolo below makes 12. A pitch of 55.25
    // Hz would make 110.5 and break the wave at the join.
    add(t, Tone{.duration = kLength,
                .freq = 55.0f,
                .amp = 0.5f,
                .wave = Wave::Triangle,
                .env = steady});
    add(t, Tone{.duration = kLength, .freq = 110.0f, .amp = 0.25f, .env = steady});
    add(t, Tone{.duration = kLength, .freq = 165.0f, .amp = 0.1f, .env = steady});
    add(t, Noise{.duration = kLength,
                 .amp = 0.35f,
                 .lowpassHz = 350.0f,
                 .tremoloHz = 6.0f,
                 .tremoloDepth = 0.3f,
                 .seed = 24,
                 .env = steady});
    return finish(t, "beltHum", 0.35f);
}

}  // namespace

void AddGameSounds(eng::AudioClipBank& bank) {
    const auto begin = std::chrono::steady_clock::now();
    // The list takes the functions' addresses, so they must share one signature: no arguments,
    // returning a clip. Every clip is made during this call, so the caller waits for all of them.
    for (auto make : {&thud, &roll, &hiss, &squirt, &sprinkle, &whoosh, &knock, &boxLand, &pop,
                      &click, &music, &beltHum}) {
        bank.add(make());
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begin;
    // The count is the bank's full size, so clips it held before this call are included, while the
    // time covers only this loop.
    eng::Log::info("{} sound clips synthesised in {:.1f} ms", bank.size(), took.count());
}
