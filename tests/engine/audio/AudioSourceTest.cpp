/*
 * Drives AudioSource components through a World and checks what they ask of a recording audio
 * backend. The fixture loads three sources from scene JSON: one on a 0.3 s clip, one looping that
 * clip, and one naming a clip the bank does not hold. The tests call Play, Stop or a setter, let
 * time pass through run where a clip's length matters, and compare isPlaying with the backend's
 * list of calls. That list grows for the whole test, so checks read its last entry or fixed places
 * near its start.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClipBank.h"
#include "engine/core/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "support/RecordingAudioBackend.h"

namespace {

using eng::AudioSource;

class AudioSourceTest : public ::testing::Test {
  protected:
    // Component types are registered before the scene that names them is loaded, and the clips and
    // backend are in place before any source exists.
    void SetUp() override {
        eng::RegisterEngineComponents();
        clips.add(testsupport::silentClip("short", 0.3));
        clips.add(testsupport::silentClip("long", 1.0));
        world.setAudioClips(&clips);
        world.setAudio(&backend);
        eng::LoadSceneJson(world, nlohmann::json::parse(R"({"objects":[
            {"name":"Once","components":[{"type":"AudioSource","clip":"short","volume":0.5}]},
            {"name":"Loop","components":[{"type":"AudioSource","clip":"short","loop":true}]},
            {"name":"Odd","components":[{"type":"AudioSource","clip":"no such clip"}]}]})"),
                           "test");
        once = &source("Once");
    }
    // The path must name a scene object that carries an AudioSource, since both lookups are
    // dereferenced directly.
    AudioSource& source(const char* path) { return *world.Find(path)->GetComponent<AudioSource>(); }
    void run(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame count, so a quotient just under a
        // whole number does not lose a frame: run(0.26) is 13 frames.
        for (int i = 0, n = static_cast<int>(seconds / 0.02 + 0.5); i < n; ++i) world.Frame(0.02);
    }

    // The world is given pointers to the clips and the backend. Members are destroyed in reverse
    // order, so declaring these two first makes them outlive it.
    eng::AudioClipBank clips;
    testsupport::RecordingAudioBackend backend;
    eng::World world;
    AudioSource* once = nullptr;
};

class PlayingTime : public AudioSourceTest, public ::testing::WithParamInterface<double> {};

// The game's pause (time scale 0) or a speed-up must not stretch or cut a sound.
TEST_P(PlayingTime, LastsTheClipLengthOnTheUnscaledClock) {
    // 13 frames make 0.26 s, short of the 0.3 s clip, and 3 more make 0.32 s. On scaled time a
    // factor of 3 would end the sound within the first run, and a factor of 0 would never end it.
    world.time().timeScale = GetParam();
    once->Play();
    EXPECT_TRUE(once->isPlaying());
    run(0.26);
    EXPECT_TRUE(once->isPlaying());
    run(0.06);
    EXPECT_FALSE(once->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, PlayingTime, ::testing::Values(1.0, 0.0, 3.0));

// The second Play comes at 0.2 s. After another 0.2 s the 0.3 s clip would be over had it not
// restarted; six more frames bring the second playing to 0.32 s.
TEST_F(AudioSourceTest, PlayRestartsFromTheStartAndCutsWhatPlayed) {
    once->Play();
    run(0.2);
    once->Play();
    run(0.2);
    EXPECT_TRUE(once->isPlaying());
    run(0.12);
    EXPECT_FALSE(once->isPlaying());
    ASSERT_EQ(backend.count("play"), 2);
    EXPECT_EQ(backend.calls[0].voice, backend.calls[1].voice);
    EXPECT_EQ(backend.calls[1].clip, "short");
    EXPECT_FLOAT_EQ(backend.calls[1].volume, 0.5f);
}

// A player's mute: the source plays on as before (isPlaying, voices) at volume 0, at once and at
// the next Play, and comes back at its own volume.
TEST_F(AudioSourceTest, MutedSourcesPlaySilentlyAndComeBackAtTheirVolume) {
    once->Play();
    once->setMuted(true);
    EXPECT_EQ(backend.calls.back().what, "volume");
    EXPECT_FLOAT_EQ(backend.calls.back().volume, 0.0f);
    EXPECT_TRUE(once->isPlaying());
    once->Play();
    EXPECT_EQ(backend.calls.back().what, "play");
    EXPECT_FLOAT_EQ(backend.calls.back().volume, 0.0f);
    once->setVolume(0.8f);  // a designer's change while muted stays silent
    EXPECT_FLOAT_EQ(backend.calls.back().volume, 0.0f);
    // The volume returns as 0.8, not the scene's 0.5, so the value set while muted was kept.
    once->setMuted(false);
    EXPECT_FLOAT_EQ(backend.calls.back().volume, 0.8f);
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
    AudioSource& loop = source("Loop");
    loop.Play();
    run(5.0);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_TRUE(backend.calls.back().loop);
    loop.Stop();
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_EQ(backend.calls.back().what, "stop");
}

// The sound already playing keeps its 0.3 s and ends although loop is now true. The next Play
// takes the 1 s clip: still on at 0.9 s, over at 1.04 s.
TEST_F(AudioSourceTest, ClipAndLoopTakeEffectAtTheNextPlay) {
    once->Play();
    once->setClip("long");
    once->loop = true;
    run(0.36);
    EXPECT_FALSE(once->isPlaying());
    once->loop = false;
    once->Play();
    run(0.9);
    EXPECT_TRUE(once->isPlaying());
    run(0.14);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(backend.calls.back().clip, "long");
}

TEST_F(AudioSourceTest, UnknownClipPlaysNothingAndIsLoggedOnce) {
    int warnings = 0;
    // Counts only warnings that name the missing clip. The lambda refers to a local, so the
    // observer is removed before the test returns.
    const int id = eng::Log::addObserver([&](eng::LogLevel level, std::string_view line) {
        if (level == eng::LogLevel::Warning && line.find("no such clip") != line.npos) ++warnings;
    });
    AudioSource& odd = source("Odd");
    odd.Play();
    odd.Play();
    eng::Log::removeObserver(id);
    EXPECT_FALSE(odd.isPlaying());
    EXPECT_EQ(backend.count("play"), 0);
    EXPECT_EQ(warnings, 1);
}

TEST_F(AudioSourceTest, HiddenSourcesDoNotPlayAndHidingOneStopsIt) {
    AudioSource& loop = source("Loop");
    loop.Play();
    world.Find("Loop")->SetActive(false);
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_EQ(backend.calls.back().what, "stop");
    loop.Play();
    // The other way to hide a source: the component is disabled while its object stays active.
    // Neither late Play reaches the backend, so the count stays at one.
    once->setEnabled(false);
    once->Play();
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(backend.count("play"), 1);
}

TEST_F(AudioSourceTest, EachSourceHasItsOwnVoiceUntilItIsDestroyed) {
    AudioSource& loop = source("Loop");
    once->Play();
    loop.Play();
    const int voiceOnce = backend.calls[0].voice;
    EXPECT_NE(voiceOnce, backend.calls[1].voice);

    // A copy starts silent and plays on a voice of its own.
    eng::GameObject& copy = world.Instantiate(*world.Find("Loop"));
    AudioSource& copied = *copy.GetComponent<AudioSource>();
    EXPECT_FALSE(copied.isPlaying());
    copied.Play();
    // Voices are numbered from 0 in the order they are made. The copy gets the third, so Odd,
    // which never played, holds none.
    EXPECT_EQ(backend.calls.back().voice, 2);

    once->setVolume(0.25f);
    EXPECT_EQ(backend.calls.back().what, "volume");
    EXPECT_EQ(backend.calls.back().voice, voiceOnce);

    world.Destroy(*world.Find("Once"));
    world.Frame(0.02);
    EXPECT_EQ(backend.calls.back().what, "remove");
    EXPECT_EQ(backend.calls.back().voice, voiceOnce);
}

}  // namespace
