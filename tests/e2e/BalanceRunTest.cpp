// The default factory's balance, played by the bot on shorter runs (the six-hour run is a README
// command): a quick start, a purchase at least every minute in the first half hour, a hub that
// keeps up at every stage, and an idle player who still gets on.
#include <sstream>

#include "e2e/BinaryRun.h"

namespace {

class BalanceRun : public e2e::BinaryRun {
  protected:
    // The report's figures after a run of `policy`.
    nlohmann::json figures(const std::string& policy, double seconds, bool ads = false) {
        std::string args = "--autoplay " + policy + " --seconds " + std::to_string(seconds) +
                           " --report " + (dir / "report").string();
        if (!ads) args += " --script " + script("0 ads off\n");
        last = summary(args);
        std::ifstream in(dir / "report" / "summary.json");
        return nlohmann::json::parse(in);
    }
    nlohmann::json last;
};

TEST_F(BalanceRun, TheFirstFortyMinutesOfTheGreedyPlayer) {
    const nlohmann::json f = figures("greedy", 2400);
    EXPECT_LE(f["first_unlock_s"].get<double>(), 10.0);
    EXPECT_LE(f["longest_wait_first_30_min_s"].get<double>(), 60.0);
    EXPECT_LT(f["longest_without_income_s"].get<double>(), 60.0);
    EXPECT_LT(f["refused_share_worst_10_min"].get<double>(), 0.05);
    // Line 2 within the first forty minutes, line 3 not yet: the four lines take hours.
    ASSERT_EQ(f["line_unlocks_s"].size(), 1u) << f.dump(2);
    EXPECT_GT(f["line_unlocks_s"][0].get<double>(), 900.0);
    EXPECT_EQ(last["counters"]["errors_logged"], 0);
}

TEST_F(BalanceRun, TheHubKeepsUpWithFourLinesAtFullSpeed) {
    // Everything bought: four lines at their top speed level, every machine at its fastest, the
    // delivery at its last level.
    std::vector<std::pair<std::string, int>> keys;
    for (int n = 1; n <= 4; ++n) {
        const std::string line = "Assembly" + std::to_string(n);
        for (const auto& kind : e2e::MachineKinds()) {
            keys.emplace_back(line + kind, 1);
            keys.emplace_back(line + kind + "Unlocked", 1);
        }
        keys.emplace_back(line + "Speed", 2);
        keys.emplace_back(line + "Unlocked", 1);
    }
    for (const char* k :
         {"deliveryBoxesCount", "pizzaBoxesStack", "pizzaBoySpeed", "pizzaBoxUpgradeTexture",
          "DeliveryBoySpeed", "DeliveryBoyStack", "FurnelloStack", "furnelloCapacity"}) {
        keys.emplace_back(k, 5);
    }
    store(keys);
    const nlohmann::json f = figures("greedy", 900);
    EXPECT_LT(f["refused_share"].get<double>(), 0.05) << f.dump(2);
    // Four lines at their top level, as fast as they ran when the levels were bought.
    EXPECT_GT(f["pizzas_arrived"].get<double>(), f["game_seconds"].get<double>() * 10.0);
}

TEST_F(BalanceRun, AnIdlePlayerStillGetsOn) {
    const nlohmann::json f = figures("idle", 1800, true);
    EXPECT_GE(f["purchases"].get<int>(), 5);
    EXPECT_GT(f["final_income_per_sec"].get<double>(), 0.0);
}

}  // namespace
