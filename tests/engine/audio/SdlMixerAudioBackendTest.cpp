// The SDL_mixer backend on SDL's dummy driver, which mixes without a sound card.
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioClipBank.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Log.h"

namespace {

// A constant level rather than a wave: the sample count, seconds times the clip's own rate, is
// what gives the clip its length.
eng::AudioClip tone(std::string name, double seconds) {
    eng::AudioClip c;
    c.name = std::move(name);
    c.samples.assign(static_cast<std::size_t>(seconds * c.sampleRate), 0.25f);
    return c;
}

class SdlMixerAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bank.add(tone("a", 0.5));
        bank.add(tone("b", 2.0));
    }
    // The environment belongs to the whole process, so the driver choice is cleared before another
    // test opens a device.
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    eng::AudioClipBank bank;
};

TEST_F(SdlMixerAudioBackendTest, LoadsEveryClipAndGivesEachVoiceAChannel) {
    // Set before the backend is opened, because SDL picks its audio driver when audio is
    // initialised.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto backend = eng::OpenSdlMixerAudio(bank);
    auto* sdl = dynamic_cast<eng::SdlMixerAudioBackend*>(backend.get());
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(sdl->loadedClips(), 2u);

    // More voices than the mixer's first allocation.
    int last = -1;
    // Voices count up from 0, so the twentieth is 19. The checks below pass that number straight
    // to Mix_Playing: a voice is its channel's index.
    for (int i = 0; i < 20; ++i) last = sdl->addVoice();
    EXPECT_EQ(last, 19);
    EXPECT_GE(sdl->channels(), 20);
    sdl->play(last, *bank.find("b"), true, 0.5f);
    EXPECT_EQ(Mix_Playing(last), 1);
    // A volume of -1 asks for the channel's volume without changing it.
    EXPECT_EQ(Mix_Volume(last, -1), MIX_MAX_VOLUME / 2);
    sdl->stop(last);
    EXPECT_EQ(Mix_Playing(last), 0);

    // A voice given back is handed out again, silent.
    sdl->play(3, *bank.find("a"), false, 1.0f);
    sdl->removeVoice(3);
    EXPECT_EQ(Mix_Playing(3), 0);
    // Getting 3 back rather than 20 shows that a freed voice is reused before a new one is made.
    EXPECT_EQ(sdl->addVoice(), 3);
}

TEST_F(SdlMixerAudioBackendTest, WithoutADeviceItLogsOnceAndPlaysSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    int lines = 0;
    // Counts lines of every level, so the single line expected below rules out any extra message
    // from the failed opening.
    const int id = eng::Log::addObserver([&](eng::LogLevel, std::string_view) { ++lines; });
    const auto backend = eng::OpenSdlMixerAudio(bank);
    eng::Log::removeObserver(id);
    EXPECT_NE(dynamic_cast<eng::SilentAudioBackend*>(backend.get()), nullptr);
    EXPECT_EQ(lines, 1);
}

}  // namespace
