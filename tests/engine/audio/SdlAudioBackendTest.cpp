// The engine's own mixer on SDL's dummy driver, which runs the device without a sound card.
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClipBank.h"
#include "engine/audio/SilentAudioBackend.h"

namespace {

eng::AudioClip ramp(std::string name, int n) {
    eng::AudioClip c;
    c.name = std::move(name);
    for (int i = 0; i < n; ++i) c.samples.push_back(0.1f * static_cast<float>(i + 1));
    return c;
}

class SdlAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        bank.add(ramp("a", 4));  // 0.1 0.2 0.3 0.4
        bank.add(ramp("b", 8));
        a = bank.find("a");
        b = bank.find("b");
        backend = std::make_unique<eng::SdlAudioBackend>(bank);
    }
    void TearDown() override {
        backend.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
    // Mixed with the device locked, so its own callback does not move the voices meanwhile.
    std::vector<float> mix(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames), -9.0f);
        SDL_LockAudioDevice(backend->device());
        backend->mix(out.data(), frames);
        SDL_UnlockAudioDevice(backend->device());
        return out;
    }
    eng::AudioClipBank bank;
    const eng::AudioClip* a = nullptr;
    const eng::AudioClip* b = nullptr;
    std::unique_ptr<eng::SdlAudioBackend> backend;
};

TEST_F(SdlAudioBackendTest, MixesVoicesByVolumeLoopsAndEnds) {
    ASSERT_EQ(backend->rate(), a->sampleRate);  // the dummy device takes the asked rate
    struct Case {
        const char* what;
        bool loop;
        float volume;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"a one-shot plays once, then silence", false, 1.0f, {0.1f, 0.2f, 0.3f, 0.4f, 0, 0}},
        {"a loop wraps to its start", true, 1.0f, {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f}},
        {"volume scales every sample", false, 0.5f, {0.05f, 0.1f, 0.15f, 0.2f, 0, 0}},
        {"volume above one is one", false, 4.0f, {0.1f, 0.2f, 0.3f, 0.4f, 0, 0}},
    };
    for (const Case& c : cases) {
        const int v = backend->addVoice();
        backend->play(v, *a, c.loop, c.volume);
        const std::vector<float> out = mix(6);
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-6) << c.what << ", sample " << i;
        backend->removeVoice(v);
    }
}

TEST_F(SdlAudioBackendTest, VoicesAddUpWithinFullScaleAndStopAtOnce) {
    const int v1 = backend->addVoice();
    const int v2 = backend->addVoice();
    EXPECT_NE(v1, v2);
    backend->play(v1, *b, true, 1.0f);
    backend->play(v2, *b, true, 1.0f);
    const std::vector<float> out = mix(8);
    EXPECT_NEAR(out[0], 0.2f, 1e-6);  // 0.1 + 0.1
    EXPECT_EQ(out[7], 1.0f);          // 0.8 + 0.8, clipped
    backend->stop(v1);
    backend->setVolume(v2, 0.5f);
    EXPECT_NEAR(mix(1)[0], 0.05f, 1e-6);  // v2 went on where it was, at half volume
    // A voice given back is handed out again, silent until played.
    backend->removeVoice(v1);
    EXPECT_EQ(backend->addVoice(), v1);
    backend->stop(v2);
    for (float s : mix(4)) EXPECT_EQ(s, 0.0f);
    // Voices the backend never handed out are ignored.
    backend->play(99, *a, false, 1.0f);
    backend->removeVoice(-1);
}

TEST(SdlAudioBackendOpen, FallsBackToSilenceWithoutADevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    eng::AudioClipBank bank;
    const auto backend = eng::OpenSdlAudio(bank);
    EXPECT_NE(dynamic_cast<eng::SilentAudioBackend*>(backend.get()), nullptr);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
