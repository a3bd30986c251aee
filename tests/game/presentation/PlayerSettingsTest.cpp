/*
 * Checks how player settings are stored, read back and corrected, and which keys survive a
 * progress reset. Each test works on real preference files in a temporary folder of its own,
 * created in SetUp and deleted in TearDown. Values go in through Store or straight into the
 * preferences, and come back through Load, which has to replace unusable ones.
 */
#include "game/presentation/PlayerSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "engine/prefs/PreferenceStore.h"
#include "game/presentation/SettingsMenu.h"

namespace {

namespace fs = std::filesystem;
using Cap = PlayerSettings::FrameCap;

class PlayerSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The random suffix keeps tests running at the same time from sharing a folder.
        dir = fs::temp_directory_path() / ("slicework-settings-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(PlayerSettingsTest, RoundTripThroughTheStoreFile) {
    PlayerSettings s;
    s.music = false;
    s.fullscreen = true;
    s.windowWidth = 800;
    s.windowHeight = 600;
    s.frameCap = Cap::Vsync;
    s.lowLoad = true;
    s.uiScale = 1.5f;
    {
        // The inner scope closes this store before the same file is opened again, so the values
        // read below must have reached the disk.
        eng::PreferenceStore prefs(dir / "prefs.sqlite3");
        s.Store(prefs);
    }
    eng::PreferenceStore prefs(dir / "prefs.sqlite3");
    const PlayerSettings r = PlayerSettings::Load(prefs);
    EXPECT_FALSE(r.music);
    // Left at its default above, which shows that storing the changed values does not disturb it.
    EXPECT_TRUE(r.effects);
    EXPECT_TRUE(r.fullscreen);
    EXPECT_EQ(r.windowWidth, 800);
    EXPECT_EQ(r.windowHeight, 600);
    EXPECT_EQ(r.frameCap, Cap::Vsync);
    EXPECT_TRUE(r.lowLoad);
    // Low load brings the inactive rate down to 1; without it the default is 5, as the next test
    // shows.
    EXPECT_EQ(r.inactiveFps(), 1);
    EXPECT_FLOAT_EQ(r.uiScale, 1.5f);
}

TEST_F(PlayerSettingsTest, AbsentOrOutOfRangeValuesReadAsSoundOnes) {
    eng::PreferenceStore prefs(dir / "prefs.sqlite3");
    // The file is new, so each value here is the default for an absent key.
    const PlayerSettings d = PlayerSettings::Load(prefs);
    EXPECT_TRUE(d.music && d.effects && !d.fullscreen && !d.lowLoad);
    EXPECT_EQ(d.frameCap, Cap::Fps60);
    EXPECT_EQ(d.inactiveFps(), 5);
    EXPECT_EQ(d.windowWidth, 540);
    EXPECT_FLOAT_EQ(d.uiScale, 1.0f);

    // Hand-edited values: a cap the game does not offer, sizes and scales past the ends.
    prefs.SetInt("SettingsFrameCap", 144);
    prefs.SetInt("SettingsWindowWidth", -5);
    // 1 << 30 is 1073741824, far above the largest window, and reads as kMaxWindow. The -5 reads
    // as kMinWindow. An unknown frame cap has no nearest end and falls back to the default.
    prefs.SetInt("SettingsWindowHeight", 1 << 30);
    prefs.SetFloat("SettingsUiScale", 40.0f);
    PlayerSettings r = PlayerSettings::Load(prefs);
    EXPECT_EQ(r.frameCap, Cap::Fps60);
    EXPECT_EQ(r.windowWidth, PlayerSettings::kMinWindow);
    EXPECT_EQ(r.windowHeight, PlayerSettings::kMaxWindow);
    EXPECT_FLOAT_EQ(r.uiScale, PlayerSettings::kMaxUiScale);
    // Clamping infinity would give kMaxUiScale, but the expected result is the default 1.0.
    prefs.SetFloat("SettingsUiScale", std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(PlayerSettings::Load(prefs).uiScale, 1.0f);  // not a number to clamp
}

TEST_F(PlayerSettingsTest, FrameCapsCycleThroughTheThreeChoices) {
    EXPECT_EQ(PlayerSettings::Next(Cap::Fps60), Cap::Fps30);
    EXPECT_EQ(PlayerSettings::Next(Cap::Fps30), Cap::Vsync);
    EXPECT_EQ(PlayerSettings::Next(Cap::Vsync), Cap::Fps60);
}

TEST_F(PlayerSettingsTest, ResetProgressKeepsOnlySettingsSoundStatisticsAndRecords) {
    // A reset from the settings drops the franchise's stars; a franchise keeps them.
    const std::pair<SettingsMenu::Keep, std::vector<std::string>> cases[] = {
        {SettingsMenu::Keep::Records,
         {"AchievementPizzas1", "SFXSound", "SettingsMusicOff", "StatsDeliveries", "bgSound"}},
        {SettingsMenu::Keep::Franchise,
         {"AchievementPizzas1", "FranchiseCount", "FranchiseStars", "SFXSound", "SettingsMusicOff",
          "StatsDeliveries", "bgSound"}},
    };
    for (const auto& [keep, kept] : cases) {
        // A separate file for each case, so keys kept by the first reset cannot show up in the
        // second.
        eng::PreferenceStore prefs(dir / ("prefs" + std::to_string(int(keep)) + ".sqlite3"));
        // Progress keys, which must be gone after either kind of reset.
        for (const char* key : {"CoinManager", "Assembly1Dough", "Assembly1DoughUnlocked", "Levels",
                                "GameClosingTime", "Swipe", "pizzaBoySpeed", "PizzaPointsAssembly1",
                                "Assembly4Unlocked"})
            prefs.SetInt(key, 3);
        for (const char* key : {"SettingsMusicOff", "bgSound", "SFXSound", "StatsDeliveries",
                                "FranchiseStars", "FranchiseCount", "AchievementPizzas1"})
            prefs.SetInt(key, 1);
        SettingsMenu::ResetProgress(prefs, keep);
        std::vector<std::string> left;
        prefs.ForEach([&](std::string_view k, const auto&) { left.emplace_back(k); });
        // The order counts too: ForEach has to visit keys sorted by byte value, where capitals
        // precede small letters, so bgSound comes last.
        EXPECT_EQ(left, kept) << int(keep);
    }
}

TEST_F(PlayerSettingsTest, NotationAndNoticesRoundTripAndBadValuesReadAsTheDefaults) {
    {
        eng::PreferenceStore prefs(dir / "prefs.sqlite3");
        PlayerSettings s;
        s.notation = MoneyNotation::Scientific;
        s.toasts = false;
        s.Store(prefs);
        const PlayerSettings r = PlayerSettings::Load(prefs);
        EXPECT_EQ(r.notation, MoneyNotation::Scientific);
        EXPECT_FALSE(r.toasts);
        // 7 matches no notation, and the string stored next has the wrong type for the key. Both
        // must load as Standard without an error.
        prefs.SetInt("SettingsNotation", 7);
        EXPECT_EQ(PlayerSettings::Load(prefs).notation, MoneyNotation::Standard);
        prefs.SetString("SettingsNotation", "letters");
        EXPECT_EQ(PlayerSettings::Load(prefs).notation, MoneyNotation::Standard);
    }
    // The cycle visits all three notations and returns to the first.
    EXPECT_EQ(PlayerSettings::Next(MoneyNotation::Standard), MoneyNotation::Letters);
    EXPECT_EQ(PlayerSettings::Next(MoneyNotation::Letters), MoneyNotation::Scientific);
    EXPECT_EQ(PlayerSettings::Next(MoneyNotation::Scientific), MoneyNotation::Standard);
}

}  // namespace
