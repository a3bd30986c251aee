/*
 * Checks what start-up passes to the attribution and event analytics services, and what the
 * progression calls record. The start-up tests write an ids file, load a manager scene, step the
 * world and then read the services' state and the captured log lines. Tests that loop build a new
 * world and service suite for each pass, but the log lines belong to the fixture and are cleared
 * between passes so that the counts start at zero.
 */
#include <gtest/gtest.h>

#include "game/services/AttributionManager.h"
#include "game/services/MV_AnalyticsManager.h"
#include "game/services/ServicesFixture.h"

namespace {

class AnalyticsAndAttributionTest : public fixtures::ServicesTest {};

TEST_F(AnalyticsAndAttributionTest, AttributionEnvironmentAndLogLevelFollowOnScreenLogs) {
    for (bool logs : {false, true}) {
        writeIds(fixtures::Ids({fixtures::IdRecord("Android", "a")}));
        testsupport::GameWorld world;
        // The ids were written to the fixture's resources, so the new world has to share them to
        // find the file.
        world.world().setResources(&gw.world().resources());
        world.world().setSceneLoader([](eng::World&, int) {});
        sdk::Sdks suite(settings);
        // The scope must be in place before the scene loads, so that the manager starts this
        // suite. Declared after the suite, it also ends before it.
        sdk::Sdks::Scope scope(suite);
        world.load(fixtures::ManagerScene(logs));
        world.steps(seconds(0.5));
        ASSERT_TRUE(suite.attribution.started());
        const sdk::AttributionConfig& c = suite.attribution.config();
        // One switch decides both settings: with on-screen logs the service runs in the sandbox
        // and verbose, without them in production and silent.
        EXPECT_EQ(c.environment, logs ? sdk::AttributionEnvironment::Sandbox
                                      : sdk::AttributionEnvironment::Production);
        EXPECT_EQ(c.logLevel,
                  logs ? sdk::AttributionLogLevel::Verbose : sdk::AttributionLogLevel::Suppress);
        EXPECT_TRUE(c.sendInBackground);
        EXPECT_EQ(c.appToken, "secret-a-adjust_app_token");
        EXPECT_EQ(count(":* Attribution SDK initialised"), logs ? 1 : 0);
        // The file says how it started, never with what.
        const auto& start = suite.attributionFile.recent().front();
        EXPECT_EQ(start["environment"], logs ? "sandbox" : "production");
        // The ids in the test file carry the prefix "secret-", so one search through the whole
        // dumped record finds any of them.
        EXPECT_EQ(start.dump().find("secret-"), std::string::npos);
        lines.clear();
    }
}

TEST_F(AnalyticsAndAttributionTest, AMissingTokenIsOnePlainLineEvenWithoutDiagnostics) {
    writeIds(fixtures::Ids({fixtures::IdRecord("Android", "a", false)}));
    start(false);
    EXPECT_EQ(count("Attribution token is missing"), 1);
    EXPECT_EQ(count(":* "), 0);
    EXPECT_FALSE(sdks().attribution.started());
    // Without a token the attribution manager does not stay registered, so callers must use tryGet
    // and expect null.
    EXPECT_EQ(AttributionManager::_instance.tryGet(), nullptr);
}

TEST_F(AnalyticsAndAttributionTest, EventAnalyticsDependencyOutcomeOnlyDecidesTheLine) {
    for (auto status :
         {sdk::DependencyStatus::Available, sdk::DependencyStatus::UnavailableMissing}) {
        writeIds(fixtures::Ids({fixtures::IdRecord("Android", "a")}));
        testsupport::GameWorld world;
        world.world().setResources(&gw.world().resources());
        world.world().setSceneLoader([](eng::World&, int) {});
        sdk::Sdks suite(settings);
        // The status is set before the scene loads, because start-up acts on it.
        suite.events.deviceStatus = status;
        sdk::Sdks::Scope scope(suite);
        world.load(fixtures::ManagerScene(true));
        world.steps(seconds(1.0));
        const bool ok = status == sdk::DependencyStatus::Available;
        EXPECT_EQ(suite.events.appReady(), ok);
        EXPECT_EQ(count(":* Event analytics SDK ready"), ok ? 1 : 0);
        // Only the failed outcome is named in the log, by its status.
        EXPECT_EQ(count("UnavailableMissing"), ok ? 0 : 1);
        lines.clear();
    }
}

TEST_F(AnalyticsAndAttributionTest, ProgressionEvents) {
    sdks();
    gw.load(R"({"objects":[]})");
    // The loaded scene is empty, so the first call has to create the manager's object. A second
    // call returns the same one.
    MV_AnalyticsManager& a = MV_AnalyticsManager::Agent(gw.world());
    EXPECT_EQ(&MV_AnalyticsManager::Agent(gw.world()), &a);
    EXPECT_NE(gw.world().Find("MV_AnalyticsManager"), nullptr);
    // A level number is recorded twice, as text in the progression and as the score. The tutorial
    // events have no level and score 1.
    struct Case {
        void (*send)(MV_AnalyticsManager&);
        const char* status;
        nlohmann::json progression;
        int score;
    };
    const Case cases[] = {
        {[](MV_AnalyticsManager& m) { m.GameStartAnalytics(12); },
         "start",
         {"Level_Start", "12"},
         12},
        {[](MV_AnalyticsManager& m) { m.GameCompleteAnalytics(3); },
         "complete",
         {"Level_Complete", "3"},
         3},
        {[](MV_AnalyticsManager& m) { m.GameFailAnalytics(7); }, "fail", {"Level_Fail", "7"}, 7},
        {[](MV_AnalyticsManager& m) { m.TutorialStartAnalytics(); },
         "start",
         {"Tutorial_Start"},
         1},
        {[](MV_AnalyticsManager& m) { m.TutorialCompleteAnalytics(); },
         "complete",
         {"Tutorial_Complete"},
         1},
    };
    for (const Case& c : cases) {
        c.send(a);
        // The newest record is read straight after the call with no step between, so each event
        // has to be recorded at once.
        const auto& r = sdks().analyticsFile.recent().back();
        EXPECT_EQ(r["event"], "progression");
        EXPECT_EQ(r["status"], c.status);
        EXPECT_EQ(r["progression"], c.progression);
        EXPECT_EQ(r["score"], c.score);
    }
}

}  // namespace
