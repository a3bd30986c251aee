/*
 * Fills a clip bank through AddGameSounds and examines the samples themselves, with no audio
 * playback. The checks cover repeatability, loudness, loop seams and length. The last test reads
 * the game scene from the assets folder and looks up each clip it names in the same bank, so
 * renaming a clip on one side alone fails here.
 */
#include "game/presentation/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClipBank.h"

namespace {

class GameSoundsTest : public ::testing::Test {
  protected:
    void SetUp() override { AddGameSounds(bank); }
    const eng::AudioClip& clip(const char* name) {
        const eng::AudioClip* c = bank.find(name);
        // Throwing reports the missing name as a test failure instead of returning a reference
        // through null.
        if (!c) throw std::runtime_error(std::string("no clip ") + name);
        return *c;
    }
    eng::AudioClipBank bank;
};

TEST_F(GameSoundsTest, AreTheSameEveryStartAndNeverClip) {
    eng::AudioClipBank again;
    AddGameSounds(again);
    ASSERT_EQ(again.size(), bank.size());
    for (const eng::AudioClip& c : bank.clips()) {
        // Samples are compared exactly, so noise drawn from a varying seed would fail. The peak
        // must also exceed 0.1, which catches a silent clip.
        EXPECT_EQ(again.find(c.name)->samples, c.samples) << c.name;
        float peak = 0.0f;
        for (float s : c.samples) peak = std::max(peak, std::abs(s));
        EXPECT_LE(peak, 1.0f) << c.name;
        EXPECT_GT(peak, 0.1f) << c.name;
    }
}

// A jump at the seam no bigger than the clip makes anywhere else: no click when it repeats.
TEST_F(GameSoundsTest, LoopsRepeatWithoutASeam) {
    for (const char* name : {"music", "beltHum"}) {
        const std::vector<float>& s = clip(name).samples;
        float largest = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i)
            largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        // On repeat the last sample is followed by the first, so that pair is the step to compare.
        EXPECT_LE(std::abs(s.front() - s.back()), largest) << name;
    }
    EXPECT_GE(clip("music").length(), 8.0);
    EXPECT_LE(clip("music").length(), 16.0);
}

// Station sounds are dropped while they play, so a long one would swallow most requests.
TEST_F(GameSoundsTest, EffectsAreShort) {
    for (const eng::AudioClip& c : bank.clips()) {
        if (c.name != "music" && c.name != "beltHum") {
            EXPECT_LT(c.length(), 1.0) << c.name;
        }
    }
}

TEST_F(GameSoundsTest, TheGameSceneNamesOnlyClipsThatExist) {
    std::ifstream in(std::string(SLICEWORK_ASSETS_DIR) + "/scenes/game.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    int sources = 0, named = 0;
    // A std::function rather than auto, because the lambda calls itself by name for the children.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        for (const auto& c : o.value("components", nlohmann::json::array())) {
            // A source may have no clip in the scene and be given one at run time, so those are
            // passed over.
            if (c["type"] == "AudioSource" && c.contains("clip")) {
                ++sources;
                EXPECT_NE(bank.find(c["clip"].get<std::string>()), nullptr) << c.dump();
            }
            if (c["type"] == "SoundManager") {
                EXPECT_GE(c["SFXAudioSources"].size(), 9u);
                for (const auto& d : c["data"]) {
                    ++named;
                    EXPECT_NE(bank.find(d["clip"].get<std::string>()), nullptr) << d.dump();
                }
            }
        }
        for (const auto& child : o.value("children", nlohmann::json::array())) walk(child);
    };
    for (const auto& o : scene["objects"]) walk(o);
    // Lower bounds, so the test cannot pass because the walk found nothing.
    EXPECT_GE(sources, 11);
    EXPECT_GE(named, 2);
}

}  // namespace
