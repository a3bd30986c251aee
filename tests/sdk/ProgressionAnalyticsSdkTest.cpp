/*
 * Checks how equal ad events in a row are folded together: the first is recorded at once, and
 * those after it are only counted until something ends the run. A run ends with a differing ad
 * event, a record appended straight to the sink, enough elapsed time, or the destruction of the
 * SDK object. The fixture sets the time by hand, so a minute passes without waiting.
 */
#include "sdk/ProgressionAnalyticsSdk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/AllocationCounter.h"

namespace {

using sdk::GAAdAction;
using sdk::GAAdType;

class AdEventBatching : public ::testing::Test {
  protected:
    std::vector<nlohmann::json> records() const {
        return {sink.recent().begin(), sink.recent().end()};
    }
    void noVideo(double t, const std::string& placement = "null") {
        sdk.SetTime(t);
        sdk.NewAdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, "noNetwork", placement);
    }
    sdk::Secrets secrets;
    sdk::JsonlSink sink{"", secrets};
    // Declared after the sink so that it is destroyed first: its destructor can still write
    // counted repeats there.
    sdk::ProgressionAnalyticsSdk sdk{sink};
};

TEST_F(AdEventBatching, RepeatsOfOneEventBecomeOneRecordWithTheirCountAndTimes) {
    // Times run 1.0, 1.5, 2.0, 2.5, 3.0. The first event is written, so the four held repeats span
    // 1.5 to 3.0.
    for (int i = 0; i < 5; ++i) noVideo(1.0 + i * 0.5);
    ASSERT_EQ(records().size(), 1u);  // the first at once, the repeats counted
    noVideo(4.0, "No Fill");
    const auto r = records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FALSE(r[0].contains("repeats"));
    EXPECT_EQ(r[1]["repeats"], 4);
    EXPECT_DOUBLE_EQ(r[1]["first"].get<double>(), 1.5);
    EXPECT_DOUBLE_EQ(r[1]["last"].get<double>(), 3.0);
    EXPECT_EQ(r[1]["placement"], "null");
    EXPECT_EQ(r[2]["placement"], "No Fill");
}

TEST_F(AdEventBatching, AnyOtherRecordWritesTheRepeatsFirst) {
    noVideo(1.0);
    noVideo(2.0);
    sink.Append({{"event", "other"}});
    const auto r = records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1]["repeats"], 1);
    EXPECT_EQ(r[2]["event"], "other");
}

TEST_F(AdEventBatching, AMinuteOfRepeatsIsWrittenWithoutWaitingForAnotherEvent) {
    // The repeats start at 1/60 s, so i must reach 3601 for them to span a full 60 seconds.
    for (int i = 0; i <= 3600 + 1; ++i) noVideo(i / 60.0);  // a minute at 60 asks a second
    const auto r = records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_GE(r[1]["last"].get<double>() - r[1]["first"].get<double>(),
              sdk::ProgressionAnalyticsSdk::kRepeatWindow);
}

TEST(AdEventBatchingEnd, RepeatsStillCountedAreWrittenAtShutdown) {
    sdk::Secrets secrets;
    sdk::JsonlSink sink{"", secrets};
    {
        sdk::ProgressionAnalyticsSdk sdk{sink};
        for (int i = 0; i < 3; ++i) {
            sdk.NewAdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, "noNetwork", "null");
        }
    }
    ASSERT_EQ(sink.recent().size(), 2u);
    EXPECT_EQ(sink.recent().back()["repeats"], 2);
}

TEST_F(AdEventBatching, ARepeatAllocatesNothing) {
    noVideo(1.0);
    noVideo(1.1);
    // Built before counting starts, and the time stays at 1.1, so the loop measures nothing but
    // further repeats.
    const std::string name = "noNetwork", placement = "null";
    testsupport::AllocationCounter::start();
    for (int i = 0; i < 100; ++i) {
        sdk.NewAdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, name, placement);
    }
    EXPECT_EQ(testsupport::AllocationCounter::stop(), 0);
}

}  // namespace
