// The stand-in for a sound device still opening: what the device hears once it arrives.
#include "engine/audio/DeferredAudioBackend.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/RecordingAudioBackend.h"

namespace {

using testsupport::RecordingAudioBackend;

class DeferredAudioBackendTest : public ::testing::Test {
  protected:
    // The device numbers its voices apart from the stand-in, so a missed mapping shows.
    RecordingAudioBackend* attach() {
        auto d = std::make_unique<RecordingAudioBackend>();
        d->voicesMade = 100;
        RecordingAudioBackend* raw = d.get();
        deferred.attach(std::move(d));
        return raw;
    }

    eng::AudioClip music = testsupport::silentClip("music", 10.0);
    eng::AudioClip thud = testsupport::silentClip("thud", 0.2);
    eng::DeferredAudioBackend deferred;
};

TEST_F(DeferredAudioBackendTest, OnAttachLoopsPlayingThenStartAndOneShotsDoNot) {
    const int loop = deferred.addVoice();
    const int once = deferred.addVoice();
    const int stopped = deferred.addVoice();
    deferred.play(loop, music, true, 0.5f);
    deferred.setVolume(loop, 0.25f);
    deferred.play(once, thud, false, 1.0f);
    deferred.play(stopped, music, true, 1.0f);
    deferred.stop(stopped);
    // A voice that played a loop and then a one-shot is not looping any more.
    const int replaced = deferred.addVoice();
    deferred.play(replaced, music, true, 1.0f);
    deferred.play(replaced, thud, false, 1.0f);
    EXPECT_FALSE(deferred.attached());

    RecordingAudioBackend* device = attach();
    EXPECT_TRUE(deferred.attached());
    EXPECT_EQ(device->voicesMade, 104) << "every voice handed out needs one of the device's";
    ASSERT_EQ(device->calls.size(), 1u);
    const RecordingAudioBackend::Call& c = device->calls[0];
    EXPECT_EQ(c.what, "play");
    EXPECT_EQ(c.voice, 100 + loop);
    EXPECT_EQ(c.clip, "music");
    EXPECT_TRUE(c.loop);
    EXPECT_FLOAT_EQ(c.volume, 0.25f);
}

TEST_F(DeferredAudioBackendTest, AfterAttachCallsReachTheDevicesVoice) {
    const int early = deferred.addVoice();
    RecordingAudioBackend* device = attach();
    const int late = deferred.addVoice();
    EXPECT_EQ(device->voicesMade, 102);

    deferred.play(late, thud, false, 0.75f);
    deferred.setVolume(early, 0.5f);
    deferred.stop(early);
    ASSERT_EQ(device->calls.size(), 3u);
    EXPECT_EQ(device->calls[0].what, "play");
    EXPECT_EQ(device->calls[0].voice, 101);
    EXPECT_EQ(device->calls[1].what, "volume");
    EXPECT_EQ(device->calls[1].voice, 100);
    EXPECT_EQ(device->calls[2].what, "stop");
    EXPECT_EQ(device->calls[2].voice, 100);

    // A voice given back falls silent and is handed out again with the same device voice.
    deferred.removeVoice(late);
    EXPECT_EQ(device->calls.back().what, "stop");
    EXPECT_EQ(device->calls.back().voice, 101);
    EXPECT_EQ(deferred.addVoice(), late);
    EXPECT_EQ(device->voicesMade, 102);

    // Voices it never handed out are ignored rather than passed on.
    const std::size_t before = device->calls.size();
    deferred.play(7, thud, false, 1.0f);
    deferred.stop(-1);
    EXPECT_EQ(device->calls.size(), before);
}

}  // namespace
