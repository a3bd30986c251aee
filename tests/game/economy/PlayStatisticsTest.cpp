#include "game/economy/PlayStatistics.h"

#include <gtest/gtest.h>

#include "fixtures/EconomyFixture.h"
#include "game/economy/CoinManager.h"
#include "support/GameWorld.h"

namespace {

// The totals are set in the store only when they change; what another hand deletes from the
// store must come back at the next frame, unchanged totals included.
TEST(PlayStatisticsTest, StoredTotalsFollowTheFramesAndReturnAfterADeletion) {
    testsupport::GameWorld gw;
    gw.prefs().SetDouble("StatsCoinsEarned", 7.0);
    gw.load(R"({"objects":[{"name":"Stats","components":[{"type":"PlayStatistics"}]}]})");
    gw.steps(50);
    const double played = gw.prefs().GetDouble("StatsPlaySeconds", -1.0);
    EXPECT_NEAR(played, 1.0, 0.05);
    EXPECT_EQ(gw.prefs().GetDouble("StatsCoinsEarned", -1.0), 7.0);

    for (const char* key : {"StatsCoinsEarned", "StatsPlaySeconds"}) {
        gw.prefs().DeleteKey(key);
        gw.steps(1);
        EXPECT_TRUE(gw.prefs().HasKey(key)) << key;
    }
    EXPECT_EQ(gw.prefs().GetDouble("StatsCoinsEarned", -1.0), 7.0);
    EXPECT_GT(gw.prefs().GetDouble("StatsPlaySeconds", -1.0), played);

    gw.prefs().DeleteAll();
    gw.steps(1);
    EXPECT_EQ(gw.prefs().GetDouble("StatsCoinsEarned", -1.0), 7.0);
    EXPECT_EQ(gw.prefs().GetDouble("StatsPizzasStar", -1.0), 0.0);
}

// The best revenue is the rate the player was shown, not the far smaller figure prices are made
// from (here 0: no machines).
TEST(PlayStatisticsTest, BestRevenueIsTheRateShown) {
    testsupport::GameWorld gw;
    gw.prefs().SetDouble("IncomePerSecond", 2.5e5);  // the last run's pace, shown from the start
    gw.load(fixtures::LedgerScene(100.0f,
                                  R"({"name":"Stats","components":[{"type":"PlayStatistics"}]})"));
    gw.steps(50);
    const auto& ledger = gw.component<CoinManager>("Managers");
    EXPECT_EQ(ledger.revenuePerSec, 0.0f);
    EXPECT_GT(ledger.shownRevenuePerSec(), 1e5f);
    EXPECT_GE(gw.prefs().GetDouble("StatsBestRevenuePerSec", -1.0), ledger.shownRevenuePerSec());
    EXPECT_LE(gw.prefs().GetDouble("StatsBestRevenuePerSec", -1.0), 2.5e5);
}

}  // namespace
