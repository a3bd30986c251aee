/*
 * Follows a rewarded video request from ShowRewardedVideo through the simulated ad SDK to the
 * callback that answers it. A Requester counts successes and refusals separately, so a test can
 * tell a missing answer from a doubled one. Time moves only through steps, and waits are computed
 * from the latencies in settings, which tests change before calling start. The tests also cover
 * reloading after a show, growing retry waits, the rest between boost videos, and what reaches the
 * analytics, the attribution records and the log.
 */
#include "game/services/RewardedAdManager.h"

#include <gtest/gtest.h>

#include "game/services/ServicesFixture.h"
#include "support/AllocationCounter.h"
#include "support/Probe.h"

namespace {

using MornvaleSDK::Data::DoubleCoin;
using MornvaleSDK::Data::IncreaseSpeed;

// Counts what ran for one requester: its success and its no-video callbacks.
struct Requester {
    // Borrowed from the world, which owns the component; a Requester is valid no longer than its
    // probe's object.
    testsupport::Probe* probe;
    int success() const { return static_cast<int>(probe->number); }
    int noVideo() const { return probe->updated; }
    // Bound to the probe and not to this Requester, so the callback stays usable when the
    // Requester is copied or returned.
    eng::Callback onSuccess() const {
        return eng::Callback::make(probe, [](testsupport::Probe& p) { p.number += 1; });
    }
    eng::Callback onNoVideo() const {
        return eng::Callback::make(probe, [](testsupport::Probe& p) { ++p.updated; });
    }
};

class RewardedAdManagerTest : public fixtures::ServicesTest {
  protected:
    void SetUp() override {
        // The component type has to be known before requester loads a scene that names it.
        testsupport::registerProbe();
        writeIds(fixtures::Ids({fixtures::IdRecord("Android", "a")}));
    }
    // The probe is looked up by object name, so requesters within one test need different names.
    Requester requester(const std::string& name) {
        gw.load(R"({"objects":[{"name":")" + name + R"(","components":[{"type":"Probe"}]}]})");
        auto* p = gw.object(name).GetComponent<testsupport::Probe>();
        // The probe counts its Updates in `updated`; take them out of its hands.
        p->setEnabled(false);
        return Requester{p};
    }
    MornvaleSDKManager& ready() {
        MornvaleSDKManager& m = start(true);
        // Waits out the first load, with two frames to spare for its answer, so tests that start
        // here have a video to show.
        steps(seconds(settings.ads.loadLatency) + 2);
        return m;
    }
    void show(MornvaleSDKManager& m, const Requester& r,
              MornvaleSDK::Data::RewardedPlacementName name = DoubleCoin) {
        m.ShowRewardedVideo(name, r.onSuccess(), r.onNoVideo());
    }
};

TEST_F(RewardedAdManagerTest, NoVideoRunsTheNoVideoCallbackInsideTheCall) {
    MornvaleSDKManager& m = start();  // the first load has not come back yet
    const Requester r = requester("R");
    // Taken before the request, as the start has already asked for a load of its own; only the
    // difference belongs to the call.
    const int loads = sdks().ads.loadRequests();
    show(m, r);
    EXPECT_EQ(r.noVideo(), 1);
    EXPECT_EQ(sdks().ads.loadRequests(), loads + 1);
    const auto events = analytics("ad");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["action"], "failed_show");
    EXPECT_EQ(events.back()["sdk_name"], "noNetwork");
    // The text "null" stands in for a load error, since no load has failed yet.
    EXPECT_EQ(events.back()["placement"], "null");
    // Long enough for the pending loads to come back. A video arriving late must not answer a
    // request that was already refused.
    steps(seconds(10.0));
    EXPECT_EQ(r.success(), 0);
    EXPECT_EQ(r.noVideo(), 1);
}

TEST_F(RewardedAdManagerTest, BothCallbacksEmptyWithNoVideoStillAsksForALoad) {
    settings.ads.mode = sdk::AdsMode::Off;
    MornvaleSDKManager& m = start();
    const int loads = sdks().ads.loadRequests();
    // Empty callbacks are allowed: the refusal has nobody to tell but must still ask for the next
    // video.
    m.ShowRewardedVideo(DoubleCoin, {}, {});
    EXPECT_EQ(sdks().ads.loadRequests(), loads + 1);
    EXPECT_FALSE(m.IsRewardedAvailable());
}

TEST_F(RewardedAdManagerTest, AShownVideoEndsInOneSuccessAndANewLoad) {
    MornvaleSDKManager& m = ready();
    ASSERT_TRUE(m.IsRewardedAvailable());
    const Requester r = requester("R");
    // Counted once a video is ready, so the single extra load below is the one that follows the
    // show.
    const int loads = sdks().ads.loadRequests();
    show(m, r, IncreaseSpeed);
    EXPECT_EQ(r.success() + r.noVideo(), 0);  // nothing inside the call
    EXPECT_EQ(sdks().ads.lastPlacement(), "IncreaseSpeed");
    steps(seconds(settings.ads.videoLength) + 2);
    EXPECT_EQ(r.success(), 1);
    EXPECT_EQ(r.noVideo(), 0);
    EXPECT_EQ(sdks().ads.loadRequests(), loads + 1);
    EXPECT_EQ(count(":* Rewarded Ad Received Reward : "), 1);
    EXPECT_EQ(count(":* Rewarded Ad Hidden : "), 1);
    steps(seconds(10.0));
    EXPECT_EQ(r.success(), 1);
}

TEST_F(RewardedAdManagerTest, ClosedEarlyOrFailedToDisplayGrantsNothingAndSaysSo) {
    // The test closes the videos itself, which lets it pick a moment before or after the reward is
    // earned.
    settings.autoCloseVideos = false;
    MornvaleSDKManager& m = ready();
    const Requester early = requester("Early");
    show(m, early);
    steps(seconds(0.3));
    sdks().ads.CloseVideo();
    steps(2);
    EXPECT_EQ(early.success(), 0);
    EXPECT_EQ(early.noVideo(), 1);
    EXPECT_EQ(count(":* Rewarded Ad Received Reward"), 0);

    // Lets the load after the closed video finish. Without a loaded video the next show would be
    // refused inside the call and never reach the display failure.
    steps(seconds(settings.ads.loadLatency) + 2);
    sdks().ads.SetMode(sdk::AdsMode::Fail);
    const Requester failed = requester("Failed");
    show(m, failed);
    EXPECT_EQ(failed.noVideo(), 0);  // the failure comes later, from the SDK
    steps(2);
    EXPECT_EQ(failed.success(), 0);
    EXPECT_EQ(failed.noVideo(), 1);
    EXPECT_EQ(count(":* Rewarded Ad Failed To Display : "), 1);

    // Watched to its end, it grants.
    sdks().ads.SetMode(sdk::AdsMode::On);
    steps(seconds(settings.ads.loadLatency) + 2);
    const Requester whole = requester("Whole");
    show(m, whole);
    steps(seconds(settings.ads.videoLength) + 2);
    sdks().ads.CloseVideo();
    steps(2);
    EXPECT_EQ(whole.success(), 1);
    EXPECT_EQ(whole.noVideo(), 0);
}

TEST_F(RewardedAdManagerTest, OnlyAVideoWatchedToItsEndRestsTheBoosts) {
    settings.autoCloseVideos = false;
    MornvaleSDKManager& m = ready();
    m.boostVideoCooldown = 100.0f;
    steps(1);
    EXPECT_TRUE(m.IsBoostVideoReady());
    // Closed early: no grant, no rest.
    const Requester early = requester("Early");
    show(m, early);
    steps(seconds(0.3));
    sdks().ads.CloseVideo();
    // Waits for the replacement video too, because a boost video is ready only when one is loaded
    // and the boosts are not resting.
    steps(seconds(settings.ads.loadLatency) + 2);
    EXPECT_FALSE(m.BoostsResting());
    EXPECT_TRUE(m.IsBoostVideoReady());
    // Watched: the boosts rest, with a video loaded all the same, until the rest is over.
    const Requester whole = requester("Whole");
    show(m, whole);
    steps(seconds(settings.ads.videoLength) + 2);
    sdks().ads.CloseVideo();
    steps(seconds(settings.ads.loadLatency) + 2);
    ASSERT_EQ(whole.success(), 1);
    EXPECT_TRUE(m.IsRewardedAvailable());
    EXPECT_TRUE(m.BoostsResting());
    EXPECT_FALSE(m.IsBoostVideoReady());
    // The rest began when the video was watched, and the load wait has already used part of it, so
    // another 100 s surely passes its end.
    steps(seconds(100.0));
    EXPECT_FALSE(m.BoostsResting());
    EXPECT_TRUE(m.IsBoostVideoReady());
}

TEST_F(RewardedAdManagerTest, ARequestWhileAVideoPlaysLeavesThePlayingOneItsAnswer) {
    MornvaleSDKManager& m = ready();
    const Requester first = requester("First");
    const Requester second = requester("Second");
    show(m, first);
    steps(2);
    show(m, second);  // the first video is still playing: no video for this one
    EXPECT_EQ(second.noVideo(), 1);
    steps(seconds(settings.ads.videoLength) + 2);
    // The refused second request must not replace the callbacks held for the first; if it did,
    // this success would go to the wrong requester.
    EXPECT_EQ(first.success(), 1);
    EXPECT_EQ(first.noVideo(), 0);
    EXPECT_EQ(second.success(), 0);
    EXPECT_EQ(second.noVideo(), 1);
}

TEST_F(RewardedAdManagerTest, FailedLoadsRetryWithDoublingWaitsAndResetOnSuccess) {
    settings.ads.mode = sdk::AdsMode::Off;
    // With no latency a load fails almost at once, so the gaps between requests are the retry
    // waits alone.
    settings.ads.loadLatency = 0.0;
    start();
    std::vector<double> at;
    int seen = sdks().ads.loadRequests();
    at.push_back(gw.world().time().time);
    // Eight request times give the seven gaps compared below; stepping one frame at a time keeps
    // the error within the 0.05 s tolerance.
    while (at.size() < 8) {
        steps(1);
        if (sdks().ads.loadRequests() != seen) {
            seen = sdks().ads.loadRequests();
            at.push_back(gw.world().time().time);
        }
    }
    // The wait is 2 to the power of the attempt, with the exponent held at 6: attempt 7 waits 64 s
    // again and not 128. The attempt count itself goes on to 7.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(at[i + 1] - at[i], expected[i], 0.05) << i;
    EXPECT_EQ(RewardedAdManager::_instance->retryAttempt, 7);
    EXPECT_EQ(RewardedAdManager::_instance->adFailedMessage, "No Fill");

    sdks().ads.SetMode(sdk::AdsMode::On);
    // Just over the longest wait, so the pending retry is certain to run with the network back on.
    steps(seconds(65.0));
    EXPECT_EQ(RewardedAdManager::_instance->retryAttempt, 0);
    EXPECT_TRUE(MornvaleSDKManager::_instance->IsRewardedAvailable());
    // A later failed show reports the last load error as its placement.
    sdks().ads.SetMode(sdk::AdsMode::Off);
    EXPECT_FALSE(MornvaleSDKManager::_instance->IsRewardedAvailable());
    EXPECT_EQ(analytics("ad").back()["placement"], "No Fill");
}

// A player offline for hours: the retries go on and on and must not allocate each time.
TEST_F(RewardedAdManagerTest, RetriesWithNoFillAllocateNothing) {
    settings.ads.mode = sdk::AdsMode::Off;
    settings.ads.loadLatency = 0.0;
    start();
    steps(seconds(2.0 + 4.0 + 8.0 + 1.0));  // the first failures, and the analytics' repeat count
    const int before = sdks().ads.loadRequests();
    testsupport::AllocationCounter::start();
    // Covers the waits of 16 s and 32 s and then ten of 64 s, which leaves room for the ten loads
    // required below.
    steps(seconds(16.0 + 32.0 + 64.0 * 10));
    // Stopped before the checks, so that what they allocate is not counted.
    const auto allocations = testsupport::AllocationCounter::stop();
    EXPECT_GE(sdks().ads.loadRequests() - before, 10);
    EXPECT_EQ(allocations, 0);
    ASSERT_EQ(sdks().ads.recentEventCount(), sdk::AdMediationSdk::kRecentEvents);
    // The last index holds the newest event. The list is full by now, so this also shows that new
    // events still get in.
    EXPECT_EQ(sdks().ads.recentEvent(sdk::AdMediationSdk::kRecentEvents - 1),
              "load failed: No Fill");
}

TEST_F(RewardedAdManagerTest, RevenueGoesToAnalyticsAndToAttributionWithAToken) {
    for (bool token : {true, false}) {
        writeIds(fixtures::Ids({fixtures::IdRecord("Android", "a", token)}));
        // A separate world and SDK suite for each pass, so the manager starts with the ids just
        // written and the records hold nothing from the pass before.
        testsupport::GameWorld world;
        world.world().setResources(&gw.world().resources());
        // The manager's request for the next scene is swallowed, leaving it alone in this world.
        world.world().setSceneLoader([](eng::World&, int) {});
        sdk::Sdks suite(settings);
        sdk::Sdks::Scope scope(suite);
        world.load(fixtures::ManagerScene(false));
        world.steps(seconds(1.0));
        MornvaleSDKManager::_instance->ShowRewardedVideo(DoubleCoin, {}, {});
        world.steps(seconds(settings.ads.videoLength) + 2);
        const nlohmann::json* impression = nullptr;
        for (const auto& r : suite.analyticsFile.recent()) {
            // Points into the suite's own record, which is fine here because no further step runs
            // before the last use.
            if (r["event"] == "ad_impression") impression = &r;
        }
        ASSERT_NE(impression, nullptr);
        const auto& p = (*impression)["parameters"];
        ASSERT_EQ(p.size(), 6u);
        const char* names[] = {"ad_platform", "ad_source", "ad_unit_name",
                               "ad_format",   "value",     "currency"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i]["name"], names[i]);
        EXPECT_EQ(p[0]["value"], sdk::AdMediationSdk::kPlatformName);
        EXPECT_EQ(p[1]["value"], settings.ads.networkName);
        EXPECT_EQ(p[2]["value"], sdk::Secrets::kMask);  // the unit id, blanked in the record
        EXPECT_EQ(p[3]["value"], "REWARDED");
        EXPECT_DOUBLE_EQ(p[4]["value"].get<double>(), settings.ads.revenue);
        EXPECT_EQ(p[5]["value"], "USD");
        const auto& attribution = suite.attributionFile.recent();
        // The empty test comes first because back() on an empty list is undefined; without a token
        // there may be no record at all.
        const bool reported = !attribution.empty() && attribution.back()["event"] == "ad_revenue";
        EXPECT_EQ(reported, token);
        if (reported) {
            EXPECT_EQ(attribution.back()["source"], sdk::AttributionSdk::kSourceMediation);
            EXPECT_EQ(attribution.back()["currency"], "USD");
            EXPECT_EQ(attribution.back()["placement"], "DoubleCoin");
        }
    }
}

TEST_F(RewardedAdManagerTest, NoIdKeyOrTokenReachesTheLogOrTheRecords) {
    MornvaleSDKManager& m = ready();
    const Requester r = requester("R");
    show(m, r);
    // Covers the whole video and the load after it, so the lines written on success, hiding and
    // reloading are all there to be searched.
    steps(seconds(settings.ads.videoLength) + seconds(settings.ads.loadLatency) + 4);
    sdks().ads.SetMode(sdk::AdsMode::Off);
    // With the network off the same request takes the refusal path, which writes lines of its own.
    show(m, r);
    // Proves that something was logged; otherwise finding no secret below would mean nothing.
    ASSERT_GT(count(":* "), 5);
    EXPECT_EQ(count("secret-"), 0);
    for (const auto* sink : {&sdks().analyticsFile, &sdks().attributionFile}) {
        for (const auto& rec : sink->recent())
            EXPECT_EQ(rec.dump().find("secret-"), std::string::npos);
    }
}

}  // namespace
