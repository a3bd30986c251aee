#include "game/economy/PlayStatistics.h"

#include <gtest/gtest.h>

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

}  // namespace
