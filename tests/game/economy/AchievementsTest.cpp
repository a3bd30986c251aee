/*
 * Fills the preferences with play statistics and checks which achievement tiers follow from them.
 * The Achievements component in the scene compares the values with each track's targets on loading
 * and about once a second after that, keeps the tiers earned and queues a notice for each. The
 * tests then read the tiers through Achievements::Earned, the notice from its label, and the
 * summary from AchievementsPanel, which needs only the preferences.
 */
#include "game/economy/Achievements.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/PreferenceStore.h"
#include "game/presentation/AchievementsPanel.h"
#include "support/GameWorld.h"

namespace {

// The achievements with their notice (a label, hidden until shown).
constexpr const char* kScene = R"({"objects":[
  {"name":"Records","components":[{"type":"Achievements","toast":"Toast","toastText":"Toast"}]},
  {"name":"Toast","active":false,"components":[{"type":"Label"}]}]})";

class AchievementsTest : public ::testing::Test {
  protected:
    // An unknown id throws, so a mistyped name fails the test instead of reading as no tiers
    // earned.
    const Achievements::Track& track(std::string_view id) {
        for (const auto& t : Achievements::Tracks())
            if (t.id == id) return t;
        throw std::runtime_error("no track");
    }
    int earned(std::string_view id) { return Achievements::Earned(gw.prefs(), track(id)); }
    testsupport::GameWorld gw;
};

TEST_F(AchievementsTest, EveryTrackHasTiersOfRisingTargets) {
    for (const auto& t : Achievements::Tracks()) {
        ASSERT_GE(t.tiers(), 2) << t.id;
        // Starts at 1 because each target is compared with the one before it. Equal neighbours
        // fail too, as one value would then earn two tiers at once.
        for (int i = 1; i < t.tiers(); ++i)
            EXPECT_LT(t.targets[std::size_t(i - 1)], t.targets[std::size_t(i)]) << t.id;
    }
}

TEST_F(AchievementsTest, EachTrackReadsWhatTheGameKeeps) {
    eng::PreferenceStore& p = gw.prefs();
    // The kinds of pizza are added up: 9000 + 3000 is 12000, past the targets 1K and 10K but short
    // of 100K, hence two tiers.
    p.SetDouble("StatsPizzasRound", 9000.0);
    p.SetDouble("StatsPizzasStar", 3000.0);
    p.SetDouble("StatsBoxesDelivered", 1500.0);
    p.SetInt("Assembly2Unlocked", 1);
    p.SetInt("Assembly3Unlocked", 1);
    p.SetInt("FranchiseCount", 3);
    p.SetDouble("StatsVideosWatched", 12.0);
    p.SetDouble("StatsBestRevenuePerSec", 2e5);
    // Line 1 at full speed: every upgradable station unlocked at pizza-skip 1. Line 2 not quite.
    for (const char* kind : {"Dough", "Press", "Sauce", "Topping", "PizzaTable"}) {
        p.SetInt(std::string("Assembly1") + kind + "Unlocked", 1);
        p.SetInt(std::string("Assembly1") + kind, 1);
        p.SetInt(std::string("Assembly2") + kind + "Unlocked", 1);
        p.SetInt(std::string("Assembly2") + kind, std::string(kind) == "Sauce" ? 2 : 1);
    }
    // No frame is run after this load, so the tiers checked below must be earned while loading.
    gw.load(kScene);
    const std::pair<const char*, int> cases[] = {{"Pizzas", 2},    {"Boxes", 1},      {"Lines", 2},
                                                 {"FullSpeed", 1}, {"Franchises", 2}, {"Videos", 2},
                                                 {"Revenue", 2},   {"Days", 0}};
    for (const auto& [id, n] : cases) EXPECT_EQ(earned(id), n) << id;
    // Loading counts the current day, yet one day is not enough for the first tier of Days.
    EXPECT_EQ(p.GetInt("AchievementDays", 0), 1);  // today
}

TEST_F(AchievementsTest, AnEarnedTierStaysAndItsNoticeShowsOneAtATime) {
    gw.load(kScene);
    EXPECT_EQ(earned("Pizzas"), 0);
    // Exactly the second target, which counts as reached. Both pizza tiers are earned in a single
    // look, so their notices have to wait for each other.
    gw.prefs().SetDouble("StatsPizzasRound", 10000.0);
    gw.prefs().SetInt("Assembly2Unlocked", 1);
    gw.steps(60);  // the next look, a second later
    EXPECT_EQ(earned("Pizzas"), 2);
    EXPECT_EQ(earned("Lines"), 1);
    ASSERT_TRUE(gw.object("Toast").activeSelf());
    EXPECT_EQ(gw.component<eng::Label>("Toast").text, "Achievement: Pizzas made 1K");
    // At 0.02 s a frame, 125 frames make 2.5 s; the label then moves on to the next notice in the
    // queue.
    gw.steps(125);  // the notice's 2.5 s
    ASSERT_TRUE(gw.object("Toast").activeSelf());
    EXPECT_EQ(gw.component<eng::Label>("Toast").text, "Achievement: Pizzas made 10K");
    // Progress lost (the statistics reset by hand) takes nothing away.
    gw.prefs().DeleteKey("StatsPizzasRound");
    gw.steps(60);
    EXPECT_EQ(earned("Pizzas"), 2);
}

TEST_F(AchievementsTest, NoticesSwitchedOffShowNothingButTiersAreStillEarned) {
    // Only the notice depends on this switch; the tier is still recorded.
    gw.prefs().SetInt("SettingsToastsOff", 1);
    gw.prefs().SetDouble("StatsVideosWatched", 1.0);
    gw.load(kScene);
    gw.steps(5);
    EXPECT_EQ(earned("Videos"), 1);
    EXPECT_FALSE(gw.object("Toast").activeSelf());
}

TEST_F(AchievementsTest, ThePanelLightsEarnedTracksAndShowsTheNextTarget) {
    gw.prefs().SetDouble("StatsPizzasRound", 12345.0);
    gw.load(kScene);
    const auto lines = AchievementsPanel::Lines(gw.prefs());
    ASSERT_EQ(lines.size(), Achievements::Tracks().size());
    // Two filled stars of four for 1K and 10K, then the next target with the current 12345
    // shortened to 12.3K.
    EXPECT_EQ(lines[0].text, "Pizzas made  \u2605\u2605\u2606\u2606  next 100K (12.3K)");
    EXPECT_TRUE(lines[0].lit);
    EXPECT_FALSE(lines[1].lit);
    // The title counts tiers, not tracks: the pizza track alone gives 2.
    EXPECT_EQ(AchievementsPanel::Title(gw.prefs()),
              "Achievements: 2 of " + std::to_string(Achievements::Total()));
}

}  // namespace
