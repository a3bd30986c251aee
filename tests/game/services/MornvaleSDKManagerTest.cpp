/*
 * Checks the start-up manager: which ids record it picks, which services it starts, and that the
 * game scene is loaded once whatever the ids file holds. A test writes the ids file, loads a scene
 * with the manager and steps the world, then compares the services' state, the requested scene
 * numbers and the log lines. The manager registers itself in a static instance and outlives scene
 * changes, so the tests also cover a second copy and a game scene that is already showing.
 */
#include "game/services/MornvaleSDKManager.h"

#include <gtest/gtest.h>

#include "game/services/ServicesFixture.h"

namespace {

using fixtures::IdRecord;
using fixtures::Ids;

class MornvaleSDKManagerTest : public fixtures::ServicesTest {};

TEST_F(MornvaleSDKManagerTest, TakesTheFirstRecordSpelledExactlyAndroid) {
    struct Case {
        std::string file;
        std::string expectedTag;  // "" when no record is used
    };
    // The platform is compared with its case, and file order decides between equal names:
    // "android" is passed over even when it comes first, and "a1" wins over "a2".
    const Case cases[] = {
        {Ids({IdRecord("IPhonePlayer", "ios"), IdRecord("Android", "a1")}), "a1"},
        {Ids({IdRecord("Android", "a1"), IdRecord("Android", "a2")}), "a1"},
        {Ids({IdRecord("android", "lower"), IdRecord("Android", "a2")}), "a2"},
        {Ids({IdRecord("android", "lower")}), ""},
    };
    for (const Case& c : cases) {
        writeIds(c.file);
        const std::string ad = MornvaleSDKManager::GetAdmobAppID(gw.world().resources());
        EXPECT_EQ(ad, c.expectedTag.empty() ? "" : "secret-" + c.expectedTag + "-admobAppId")
            << c.file;
        // The ids are static and survive from one case to the next. The last case therefore shows
        // that a failed lookup blanks them, as the case before it had left "Android" there.
        EXPECT_EQ(MornvaleSDKManager::myGameIds.platform, c.expectedTag.empty() ? "" : "Android");
    }
}

TEST_F(MornvaleSDKManagerTest, StartsTheServicesInOrderAndLoadsTheGameSceneOnce) {
    writeIds(Ids({IdRecord("IPhonePlayer", "ios"), IdRecord("Android", "a")}));
    MornvaleSDKManager& m = start(true);
    EXPECT_EQ(loads, std::vector<int>{1});
    EXPECT_TRUE(m.IsAdjustInit());
    EXPECT_TRUE(sdks().ads.consent());
    EXPECT_FALSE(sdks().ads.ageRestricted());
    EXPECT_TRUE(sdks().ads.verbose());
    EXPECT_TRUE(sdks().progression.initialized());
    EXPECT_TRUE(sdks().attribution.started());
    EXPECT_EQ(sdks().ads.loadRequests(), 1);
    EXPECT_EQ(count(":* Ad mediation SDK initialised"), 1);
    EXPECT_EQ(count(":* RequestAds Called"), 1);
    // Analytics starts before rewarded video asks for its first ad.
    const auto& rec = sdks().analyticsFile.recent();
    // Stops the test on an empty list, where front() would be undefined.
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec.front()["event"], "initialize");
    // The manager outlives the scene change.
    EXPECT_TRUE(gw.world().Find("Services") != nullptr);
}

TEST_F(MornvaleSDKManagerTest, DiagnosticsAndTheDebuggerOnlyWithOnScreenLogs) {
    writeIds(Ids({IdRecord("Android", "a")}));
    // The debugger switch is on here, but it has no effect while on-screen logs are off.
    start(false, true);
    EXPECT_EQ(count(":* "), 0);
    EXPECT_FALSE(sdks().ads.debuggerOpen());
    EXPECT_FALSE(sdks().ads.verbose());
}

TEST_F(MornvaleSDKManagerTest, DebuggerOpensWhenBothSwitchesAreOn) {
    writeIds(Ids({IdRecord("Android", "a")}));
    start(true, true);
    EXPECT_TRUE(sdks().ads.debuggerOpen());
    EXPECT_EQ(count(":* Ad mediation SDK initialised"), 1);
}

TEST_F(MornvaleSDKManagerTest, ASecondCopyRemovesItselfAndStartsNothing) {
    writeIds(Ids({IdRecord("Android", "a")}));
    MornvaleSDKManager& first = start();
    // Taken before the second copy loads, so any further request shows up as a difference.
    const int loadsBefore = sdks().ads.loadRequests();
    // Loads into the same world, where the first manager is still alive. The copy has another name
    // so that its removal can be checked separately.
    gw.load(fixtures::ManagerScene(false, false, "Services2"));
    steps(seconds(1.0));
    EXPECT_EQ(MornvaleSDKManager::_instance.get(), &first);
    EXPECT_EQ(gw.world().Find("Services2"), nullptr);
    EXPECT_EQ(loads, std::vector<int>{1});
    EXPECT_EQ(sdks().ads.loadRequests(), loadsBefore);
}

TEST_F(MornvaleSDKManagerTest, GameSceneAlreadyShownIsNotLoadedAgain) {
    writeIds(Ids({IdRecord("Android", "a")}));
    sdks();
    gw.world().LoadSceneNow(1);  // the start scene's own loader was first
    // The load just above was recorded too. Clearing the list leaves only what the manager itself
    // asks for, which must be nothing, while the ads still start.
    loads.clear();
    gw.load(fixtures::ManagerScene(false));
    steps(seconds(1.0));
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(sdks().ads.IsInitialized());
}

TEST_F(MornvaleSDKManagerTest, UnusableGameIdsFileIsOneLineAndTheGameGoesOn) {
    struct Case {
        const char* text;  // nullptr: no file at all
        const char* problem;
    };
    // The case without a file has to come first, because a file written by one case stays in the
    // shared resources for those after it. The "secret-" values sit inside the broken files so
    // that a log line quoting the content would be caught.
    const Case cases[] = {
        {nullptr, "it is missing"},
        {"{\"id\": [ {\"platform\": \"Android\", \"rewardedVideoAdId\": \"secret-x\"",
         "not valid JSON"},
        {"{\"ids\": []}", "no \"id\" list"},
        {"[1, 2]", "no \"id\" list"},
        {"{\"id\": [{\"platform\": \"iOS\", \"rewardedVideoAdId\": \"secret-ios-unit\"}]}",
         "no record for platform \"Android\""},
        {"{\"id\": [{\"platform\": \"Android\", \"rewardedVideoAdId\": 7}]}",
         "record 0: \"rewardedVideoAdId\" expects a text"},
        {"{\"id\": [\"secret-a\", {\"platform\": \"Android\"}]}", "record 0 of \"id\" is not"},
        {"{\"id\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "\"secret-deep\"]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
         "deeper than the limit"},
    };
    for (const Case& c : cases) {
        fixtures::ServicesTest::lines.clear();
        if (c.text) writeIds(c.text);
        // Each case in a fresh world: the manager is made once per run.
        testsupport::GameWorld world;
        world.world().setResources(&gw.world().resources());
        std::vector<int> seen;
        world.world().setSceneLoader([&](eng::World&, int i) { seen.push_back(i); });
        sdk::Sdks suite(settings);
        sdk::Sdks::Scope scope(suite);
        world.load(fixtures::ManagerScene(true));
        world.steps(seconds(1.0));
        // Exactly one line reports the file, and it names the fault by key, record number or
        // platform, never by the value found there.
        EXPECT_EQ(count("GameIdsFile: "), 1) << c.problem;
        EXPECT_EQ(count(c.problem), 1) << c.problem;
        EXPECT_EQ(count("secret-"), 0) << c.problem;
        // The game scene is still requested once, though no ad is loaded and attribution does not
        // start.
        EXPECT_EQ(seen, std::vector<int>{1}) << c.problem;
        EXPECT_EQ(suite.ads.loadRequests(), 0) << c.problem;
        EXPECT_FALSE(suite.attribution.started()) << c.problem;
        // Reached through the instance, so the manager must still exist after the failure and
        // answer that no video is available.
        EXPECT_FALSE(MornvaleSDKManager::_instance->IsRewardedAvailable());
        EXPECT_EQ(count("Attribution token is missing"), 1) << c.problem;
    }
}

}  // namespace
