/*
 * Runs SoundManager against a recording backend and silent clips, so the tests can count play
 * calls and follow when each source ends. SoundScene supplies the station sources, music, belt and
 * on/off controls. The manager reads its stored choice in the first frame, so a test that needs
 * certain preferences writes them before calling start(). Timing rests on frames of 0.02 s and the
 * clip lengths registered in SetUp.
 */
#include "game/presentation/SoundManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClipBank.h"
#include "engine/core/Log.h"
#include "support/GameWorld.h"
#include "support/Probe.h"
#include "support/RecordingAudioBackend.h"

namespace {

using eng::AudioSource;

// Nine station sources on a 0.3 s clip, the music and the belt looping, two named clicks.
std::string SoundScene() {
    std::string stations, sources;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "Sfx" + std::to_string(i);
        // The comma goes before each name but the first, as this list stands alone in its
        // brackets. In sources each object ends with a comma, because the General object follows.
        stations += (i ? ",\"Sound/" : "\"Sound/") + name + "\"";
        sources +=
            R"({"name":")" + name + R"(","components":[{"type":"AudioSource","clip":"station"}]},)";
    }
    return R"({"objects":[
      {"name":"Sound","components":[{"type":"SoundManager",
         "data":[{"name":"bg","clip":"tune"},{"name":"buttonSound","clip":"clickA"},
                 {"name":"other","clip":"tune"},{"name":"buttonSound","clip":"clickB"}],
         "bgAudioSource":"Sound/Music","BeltSFXAudioSource":"Sound/Belt",
         "SFXAudioSources":[)" +
           stations + R"(],"GeneralSFXAudioSource":"Sound/General",
         "soundOnBTN":"UI/On","soundOFFBTN":"UI/Off"}],
       "children":[)" +
           sources + R"(
         {"name":"General","components":[{"type":"AudioSource"}]},
         {"name":"Music","components":[{"type":"AudioSource","loop":true}]},
         {"name":"Belt","components":[{"type":"AudioSource","clip":"hum","loop":true}]}]},
      {"name":"UI","children":[
         {"name":"On","components":[{"type":"Button"}]},
         {"name":"Off","active":false,"components":[{"type":"Button"}]}]},
      {"name":"Caller","components":[{"type":"Probe"}]}
    ]})";
}

class SoundManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The scene names the Probe type, so it must be registered before the scene is loaded.
        testsupport::registerProbe();
        for (auto [name, seconds] : {std::pair{"station", 0.3},
                                     {"tune", 4.0},
                                     {"hum", 1.0},
                                     {"clickA", 0.05},
                                     {"clickB", 0.08}}) {
            // The samples are silent; what matters is the length, which decides when a source
            // stops playing.
            clips.add(testsupport::silentClip(name, seconds));
        }
        gw.world().setAudioClips(&clips);
        gw.world().setAudio(&backend);
    }
    // Loads the scene and runs its first frame, where the manager starts.
    void start() {
        gw.load(SoundScene());
        gw.steps(1);
        sm = &gw.component<SoundManager>("Sound");
    }
    AudioSource& source(const std::string& name) {
        return gw.component<AudioSource>("Sound/" + name);
    }
    bool shown(const char* control) { return gw.object(std::string("UI/") + control).activeSelf(); }
    // The fallback of -1 tells a key that was never written from a stored 0 or 1.
    int key(const char* k) { return gw.prefs().GetInt(k, -1); }
    int playing() {
        int n = 0;
        // Each child of Sound carries an AudioSource, so the component is used without a null
        // check.
        for (const auto& c : gw.object("Sound").transform().children())
            n += c->gameObject().GetComponent<AudioSource>()->isPlaying() ? 1 : 0;
        return n;
    }

    // The world is handed pointers to the clips and the backend. Declared before it, they are
    // destroyed after it.
    eng::AudioClipBank clips;
    testsupport::RecordingAudioBackend backend;
    testsupport::GameWorld gw;
    SoundManager* sm = nullptr;
};

struct StoredChoice {
    const char* name;
    // An empty value means the key is absent, as on a first start.
    std::optional<int> bgSound, sfxSound;
    bool off;
};

// Makes test failures print the case name rather than the raw bytes of the struct.
void PrintTo(const StoredChoice& c, std::ostream* os) {
    *os << c.name;
}

class StartTest : public SoundManagerTest, public ::testing::WithParamInterface<StoredChoice> {};

// Sound is off as a whole if either key is 1, and both keys are then rewritten to agree. With
// bgSound 0 and SFXSound 1, music and effects are both off and both keys become 1. With bgSound 2
// and SFXSound 0, sound is on and the 2 becomes 0.
TEST_P(StartTest, AppliesTheStoredChoiceAndWritesBothKeys) {
    const StoredChoice c = GetParam();
    if (c.bgSound) gw.prefs().SetInt("bgSound", *c.bgSound);
    if (c.sfxSound) gw.prefs().SetInt("SFXSound", *c.sfxSound);
    start();
    EXPECT_EQ(sm->dontPlaySFXSound, c.off);
    EXPECT_EQ(sm->dontPlayBGSound, c.off);
    EXPECT_EQ(shown("On"), !c.off);
    EXPECT_EQ(shown("Off"), c.off);
    EXPECT_EQ(source("Music").isPlaying(), !c.off);
    EXPECT_EQ(source("Belt").isPlaying(), !c.off);
    // The tune is checked only with sound on, since nothing is claimed about the music source's
    // clip when it is off.
    if (!c.off) {
        EXPECT_EQ(source("Music").clip, "tune");
    }
    EXPECT_EQ(key("bgSound"), c.off ? 1 : 0);
    EXPECT_EQ(key("SFXSound"), c.off ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, StartTest,
                         ::testing::Values(StoredChoice{"FirstStart", {}, {}, false},
                                           StoredChoice{"BothOn", 0, 0, false},
                                           StoredChoice{"EffectsOffMusicOn", 0, 1, true},
                                           StoredChoice{"MusicOffOnly", 1, {}, true},
                                           StoredChoice{"OnlyOneMeansOff", 2, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, TheControlsTurnSoundOffAndOnAgain) {
    start();
    EXPECT_FALSE(gw.component<eng::Button>("UI/Off").Press());  // hidden while sound is on
    ASSERT_TRUE(gw.component<eng::Button>("UI/On").Press());
    EXPECT_TRUE(shown("Off"));
    EXPECT_FALSE(shown("On"));
    // The count includes the music and the belt, so turning sound off stops the loops as well.
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(key("bgSound"), 1);
    EXPECT_EQ(key("SFXSound"), 1);

    ASSERT_TRUE(gw.component<eng::Button>("UI/Off").Press());
    EXPECT_TRUE(shown("On"));
    EXPECT_TRUE(source("Music").isPlaying());
    EXPECT_TRUE(source("Belt").isPlaying());
    EXPECT_EQ(key("bgSound"), 0);
    EXPECT_EQ(key("SFXSound"), 0);
}

TEST_F(SoundManagerTest, AStationSoundIsNotRestartedWhileItPlays) {
    start();
    // Starting has already played the music and the belt, so later counts are taken relative to
    // this one.
    const long before = backend.count("play");
    sm->PlayingSound(3);
    gw.steps(5);
    sm->PlayingSound(3);  // 0.1 s in: dropped, so it still ends 0.3 s after the first
    sm->PlayingSound(4);  // another station's sound is not held up
    // Two plays for three requests: station 3 once and station 4 once.
    EXPECT_EQ(backend.count("play"), before + 2);
    // Station 3 is now 16 frames in, 0.32 s, past its 0.3 s clip. Station 4 has had 11 frames,
    // 0.22 s, and still plays. A restart at frame 5 would have kept station 3 going too.
    gw.steps(11);
    EXPECT_FALSE(source("Sfx3").isPlaying());
    EXPECT_TRUE(source("Sfx4").isPlaying());
    sm->PlayingSound(3);
    EXPECT_TRUE(source("Sfx3").isPlaying());
    EXPECT_EQ(backend.count("play"), before + 3);
}

TEST_F(SoundManagerTest, NamedEffectsTakeTheLastMatchingEntryAndCutTheirSource) {
    start();
    AudioSource& general = source("General");
    sm->SFXPlayingSound("buttonSound");
    EXPECT_EQ(general.clip, "clickB");
    EXPECT_TRUE(general.isPlaying());
    const long plays = backend.count("play");
    sm->SFXPlayingSound("buttonSound");
    // No frame passed between the requests, so the first click was still playing. Unlike a station
    // sound, a named effect starts again.
    EXPECT_EQ(backend.count("play"), plays + 1);

    sm->SFXPlayingSound("ButtonSound");  // names match exactly
    sm->PlayBGSound("nothing by this name");
    EXPECT_EQ(backend.count("play"), plays + 1);
    // A name that matches nothing leaves the source with the clip it had.
    EXPECT_EQ(general.clip, "clickB");
}

TEST_F(SoundManagerTest, AfterOffNothingNewPlaysButStationSoundsFinish) {
    start();
    sm->PlayingSound(0);
    sm->OffSound();
    // OffSound stops the loops but lets a station sound already under way run out.
    EXPECT_TRUE(source("Sfx0").isPlaying());
    const long plays = backend.count("play");
    sm->PlayingSound(1);
    sm->SFXPlayingSound("buttonSound");
    sm->PlayBGSound("bg");
    EXPECT_EQ(backend.count("play"), plays);
    // 16 frames are 0.32 s, enough for the 0.3 s station clip to end.
    gw.steps(16);
    EXPECT_EQ(playing(), 0);
}

TEST_F(SoundManagerTest, AnIndexOutsideTheSourcesIsLoggedAndTheGameGoesOn) {
    start();
    // Nine sources make 0 to 8 the valid indices. A direct call lets the exception reach the
    // caller.
    EXPECT_THROW(sm->PlayingSound(9), std::out_of_range);
    EXPECT_THROW(sm->PlayingSound(-1), std::out_of_range);
    auto& caller = gw.component<testsupport::Probe>("Caller");
    // Here the same exception is thrown inside a component's update, where the world catches and
    // logs it.
    caller.onUpdate = [](testsupport::Probe&) { SoundManager::Instance->PlayingSound(9); };
    const auto errors = eng::Log::errorCount();
    const int updates = caller.updated;
    gw.steps(2);
    // One error for each of the two frames. The probe is also updated in both, so a failed update
    // does not disable it.
    EXPECT_EQ(eng::Log::errorCount(), errors + 2);
    EXPECT_EQ(caller.updated, updates + 2);
}

TEST_F(SoundManagerTest, ASecondManagerLeavesTheInstanceAlone) {
    start();
    // The copy brings its own SoundManager, which starts in the next frame while the first is
    // still the instance.
    eng::GameObject& copy = gw.world().Instantiate(gw.object("Sound"));
    gw.steps(1);
    EXPECT_EQ(SoundManager::Instance.tryGet(), sm);
    EXPECT_NE(copy.GetComponent<SoundManager>(), sm);
}

}  // namespace
