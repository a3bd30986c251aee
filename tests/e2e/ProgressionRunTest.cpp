// Building the factory up through the binary: taps on in-world buttons buy unlocks and upgrades,
// and the next start restores exactly what was bought.
#include "e2e/BinaryRun.h"

namespace {

using ProgressionRun = e2e::BinaryRun;

TEST_F(ProgressionRun, WhatTapsBoughtComesBackAtTheNextStart) {
    // No videos: every unlock is paid for.
    const std::string play = script(R"(0 ads off
2 tap Factory/Assembly1/Buttons/DoughUnlock
3 tap Factory/Assembly1/Buttons/RollerUnlock
70 tap Factory/Assembly1/Buttons/DoughUpgrade
90 quit
)");
    const nlohmann::json s = summary("--seconds 120 --script " + play);
    const auto& prefs = s["prefs"];
    EXPECT_EQ(prefs["Assembly1DoughUnlocked"], 1);
    EXPECT_EQ(prefs["Assembly1Dough"], 2);  // one level bought
    EXPECT_EQ(prefs["Assembly1RollingUnlocked"], 1);
    EXPECT_FALSE(prefs.contains("Assembly1PressUnlocked"));
    // The dough unlock at its scene price, the roller free (priced from no revenue at all),
    // the dough's first level.
    EXPECT_DOUBLE_EQ(s["counters"]["coins_spent"].get<double>(), 40.0 + 100.0);
    EXPECT_EQ(s["labels"]["Factory/Assembly1/Buttons/RollerUnlock/Price"], "Unlock");
    EXPECT_EQ(s["counters"]["errors_logged"], 0);
    const double balance = s["coins"].get<double>();

    const nlohmann::json again = summary("--seconds 20");
    const auto& b = again["buttons"];
    EXPECT_FALSE(b["Factory/Assembly1/Buttons/DoughUnlock"]["active"].get<bool>());
    EXPECT_FALSE(b["Factory/Assembly1/Buttons/RollerUnlock"]["active"].get<bool>());
    EXPECT_TRUE(b["Factory/Assembly1/Buttons/DoughUpgrade"]["active"].get<bool>());
    EXPECT_EQ(b["Factory/Assembly1/Buttons/DoughUpgrade"]["counter"], 1);
    EXPECT_EQ(again["labels"]["Factory/Assembly1/Buttons/DoughUpgrade/Price"], "$500");
    // The press is next in line; the sauce waits for it; line 2 waits for line 1's table.
    EXPECT_TRUE(b["Factory/Assembly1/Buttons/PressUnlock"]["active"].get<bool>());
    EXPECT_FALSE(b["Factory/Assembly1/Buttons/SauceUnlock"]["active"].get<bool>());
    EXPECT_FALSE(b["Factory/LineUnlocks/Assembly2"]["active"].get<bool>());
    const auto& worked = again["counters"]["stations"];
    EXPECT_GT(worked["Factory/Assembly1/Dough"].get<int>(), 0);
    EXPECT_GT(worked["Factory/Assembly1/Roller/Spinner"].get<int>(), 0);
    EXPECT_EQ(worked["Factory/Assembly1/Press"].get<int>(), 0);
    // The balance is where the first run left it (topped up to the starting coins), plus what
    // 20 s earned.
    EXPECT_NEAR(
        again["coins"].get<double>(),
        std::max(balance, e2e::kStartingCoins) + again["counters"]["coins_credited"].get<double>(),
        1e-6);
    EXPECT_EQ(again["prefs"]["Assembly1Dough"], 2);
}

TEST_F(ProgressionRun, ACompleteLineOffersTheNextAndItsUnlockSwitchesItOn) {
    unlockLine(1);
    storeBalance(0);
    const nlohmann::json before = summary("--seconds 2");
    EXPECT_TRUE(before["buttons"]["Factory/LineUnlocks/Assembly2"]["active"].get<bool>());
    EXPECT_FALSE(before["buttons"]["Factory/LineUnlocks/Assembly3"]["active"].get<bool>());

    storeBalance(1000000);
    const nlohmann::json s = summary("--seconds 30 --script " + script(R"(0 ads off
1 tap Factory/LineUnlocks/Assembly2
3 tap Factory/Assembly2/Buttons/DoughUnlock
)"));
    EXPECT_EQ(s["prefs"]["Assembly2Unlocked"], 1);
    EXPECT_EQ(s["prefs"]["Assembly2DoughUnlocked"], 1);
    EXPECT_FALSE(s["buttons"]["Factory/LineUnlocks/Assembly2"]["active"].get<bool>());
    EXPECT_GT(s["counters"]["stations"]["Factory/Assembly2/Dough"].get<int>(), 0);
    EXPECT_EQ(s["counters"]["errors_logged"], 0);
}

// With coins enough, tapping the buttons in the order they appear unlocks all 28 machines and
// the three lines: no unlock is out of reach, no listener fails.
TEST_F(ProgressionRun, EveryUnlockOfTheFourLinesIsReachable) {
    storeBalance(1e12f);
    std::string taps = "0 ads off\n";
    // Taps 0.6 s apart: the next badge shows a moment after an unlock and, when it steps into
    // the spot just pressed, ignores a tap there for 0.3 s, as a player's double tap must not
    // buy the next station too.
    double t = 1.0;
    for (int n = 1; n <= 4; ++n) {
        const std::string line = "Factory/Assembly" + std::to_string(n);
        if (n > 1)
            taps += std::to_string(t += 0.6) + " tap Factory/LineUnlocks/Assembly" +
                    std::to_string(n) + "\n";
        for (const char* m : {"Dough", "Roller", "Press", "Sauce", "Topping", "Oven", "Table"}) {
            taps += std::to_string(t += 0.6) + " tap " + line + "/Buttons/" + m + "Unlock\n";
        }
    }
    const nlohmann::json s =
        summary("--seconds " + std::to_string(t + 1) + " --script " + script(taps));
    const auto& prefs = s["prefs"];
    for (int n = 1; n <= 4; ++n) {
        const std::string line = "Assembly" + std::to_string(n);
        EXPECT_EQ(prefs[line + "Unlocked"], 1) << line;
        for (const auto& kind : e2e::MachineKinds()) {
            EXPECT_EQ(prefs[line + kind + "Unlocked"], 1) << line << kind;
        }
    }
    EXPECT_EQ(s["counters"]["errors_logged"], 0);
}

}  // namespace
