/*
 * Runs the offline reward from a stored closing time to coins on the ledger. restartAt writes what
 * the last run left, pins the wall clock and loads a scene holding the generator and its screen;
 * run then carries the world past 0.5 s, where the reward is decided. From there the tests press
 * the screen's buttons and read labels, preferences, log lines and the balance. Preferences and
 * the boot clock have to be set before restartAt, because loading the scene starts the generator.
 */
#include "game/rewards/TimeGenerator.h"

#include <gtest/gtest.h>

#include "fixtures/RewardsFixture.h"
#include "game/rewards/ClosedTime.h"

namespace {

// Holds a bare list of objects with no closing comma, so restartAt can append more of them as text
// that begins with a comma. Screen starts inactive, which is why an active Screen later proves
// that the offer opened.
constexpr const char* kScreen = R"(
  {"name":"Offline","components":[{"type":"TimeGenerator","RestartGameRewardScreen":"Screen",
     "rewardText":"Screen/R1","rewardText_Text":"Screen/R2",
     "reward2xText":"Screen/D1","reward2xText_Text":"Screen/D2","timerClock":"Screen/Clock","awayText":"Screen/Away",
     "adNotAvailable":"Notice","coinAnimation":"Burst",
     "rewardButton":"Screen/Claim","reward2xButton":"Screen/Double"}]},
  {"name":"Screen","active":false,"components":[{"type":"Image"}],"children":[
     {"name":"R1","components":[{"type":"Label"}]},{"name":"R2","components":[{"type":"Label"}]},
     {"name":"D1","components":[{"type":"Label"}]},{"name":"D2","components":[{"type":"Label"}]},
     {"name":"Clock","components":[{"type":"Label"}]},
     {"name":"Away","components":[{"type":"Label"}]},
     {"name":"Claim","components":[{"type":"Button"}]},
     {"name":"Double","components":[{"type":"Button"}]}]})";

class TimeGeneratorTest : public fixtures::RewardsTest {
  protected:
    // Stores what the last run left, pins the clock at the restart and starts the scene; the
    // first 0.5 s (the reward decision) is then up to the test.
    void restartAt(const char* restart, const char* closingText, const char* closingMoment,
                   float revenue = 10.0f, const std::string& moreObjects = "") {
        // A null leaves the key unset, which is how the table tells a first run from one that
        // stored something unreadable.
        if (closingText) gw.prefs().SetString(TimeGenerator::kClosingKey, closingText);
        if (closingMoment) gw.prefs().SetString(TimeGenerator::kClosingMomentKey, closingMoment);
        restartMoment = *ParseTimestamp(restart);
        // Pinned before the scene loads, so the start already sees the restart time and the
        // minutes closed do not depend on the real clock.
        gw.world().wallClock().pin(restartMoment);
        loadRewards(kScreen + moreObjects);
        generator = &gw.component<TimeGenerator>("Offline");
        // Set after loading but before any frame of the test runs, so the decision at 0.5 s
        // already multiplies by this revenue.
        setRevenue(revenue);
    }
    bool screenShown() { return gw.object("Screen").activeSelf(); }
    void press(const char* button) { gw.component<eng::Button>(button).Press(); }
    std::string label(const char* path) { return gw.component<eng::Label>(path).text; }

    ClockTime restartMoment;
    TimeGenerator* generator = nullptr;
};

// One stored closing and the offer it must lead to. Screen, reward and log line are checked
// together, so a refused reward has to leave the screen shut and the reward at 0.
struct OfflineCase {
    const char* name;
    const char* closingText;  // null: not stored
    // Takes precedence over closingText when stored: "yesterday" beside a readable 09:50 pays
    // nothing, instead of falling back to the ten minutes of the text.
    const char* closingMoment;
    float revenue;
    bool screen;
    // Whole minutes closed times revenue, counting at most 300 minutes. Closed from 08:00 the day
    // before is 1560 minutes, so 300 x 10 = 3000; 59 seconds is no whole minute and pays 0. Ten
    // minutes at zero revenue still gives 100.
    float reward;
    // True where the stored time cannot be used: unreadable, or later than the restart. A first
    // run and a closure under a minute also pay nothing, but they are ordinary and stay silent.
    bool logsProblem;
};

class OfflineReward : public TimeGeneratorTest,
                      public ::testing::WithParamInterface<OfflineCase> {};

// The restart is at 2026-12-23 10:00 UTC.
const OfflineCase kOfflineCases[] = {
    {"FirstRun", nullptr, nullptr, 10, false, 0, false},
    {"UnderAMinute", "09:59", "2026-12-23T09:59:01Z", 10, false, 0, false},
    {"TenMinutes", "09:50", "2026-12-23T09:50:00Z", 12.5f, true, 125, false},
    {"ZeroRevenue", "09:50", "2026-12-23T09:50:00Z", 0, true, 100, false},
    {"CappedAt300Minutes", "08:00", "2026-12-22T08:00:00Z", 10, true, 3000, false},
    {"NextDayAtALaterClockTime", "11:00", "2026-12-22T11:00:00Z", 1, true, 300, false},
    {"ClockSetBack", "10:30", "2026-12-23T10:30:00Z", 10, false, 0, true},
    {"UnreadableMoment", "09:50", "yesterday", 10, false, 0, true},
    {"ClockTextsAlone", "09:20", nullptr, 10, true, 400, false},
    {"EarlierClockTextIsTheNextDay", "10:30", nullptr, 1, true, 300, false},
    {"UnreadableClockText", "9h20", nullptr, 10, false, 0, true},
};

TEST_P(OfflineReward, OpensTheScreenAtHalfASecondWithTheReward) {
    const OfflineCase& c = GetParam();
    restartAt("2026-12-23T10:00:00Z", c.closingText, c.closingMoment, c.revenue);
    // Stops short of the half second, and the next 0.2 s crosses it, so both a premature and a
    // late opening fail the test.
    run(0.4);
    EXPECT_FALSE(screenShown());
    run(0.2);
    EXPECT_EQ(screenShown(), c.screen);
    EXPECT_FLOAT_EQ(generator->reward, c.reward);
    EXPECT_EQ(count("nothing is paid"), c.logsProblem ? 1 : 0);
    // Expected for every case, including those that pay nothing, so the restart text must not
    // depend on a readable closing time.
    EXPECT_EQ(gw.prefs().GetString(TimeGenerator::kRestartKey), "10:00");
}

INSTANTIATE_TEST_SUITE_P(Cases, OfflineReward, ::testing::ValuesIn(kOfflineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A panel the player opened in the first half second (the menu) is not covered by the offer:
// it opens once that panel is closed, with the reward of the time the game was closed.
TEST_F(TimeGeneratorTest, TheOfferWaitsForAShownPanelToClose) {
    restartAt("2026-12-23T10:00:00Z", "09:50", "2026-12-23T09:50:00Z", 12.5f,
              R"(,{"name":"Menu","components":[{"type":"Image","panel":true}]})");
    // Far beyond the half second, so a decision that was dropped instead of postponed would show
    // up as a screen that never opens below.
    run(3.0);
    EXPECT_FALSE(screenShown());
    gw.object("Menu").SetActive(false);
    run(0.3);
    EXPECT_TRUE(screenShown());
    // Still 12.5 x 10 minutes: the seconds spent waiting behind the menu add nothing.
    EXPECT_FLOAT_EQ(generator->reward, 125.0f);
}

TEST_F(TimeGeneratorTest, RewardTextsUseTheRewardFormat) {
    // Exactly one minute closed, the shortest closure that pays, so the reward equals the revenue:
    // 1234 reads $1.2K and its double, 2468, reads $2.5K.
    restartAt("2026-12-23T10:00:00Z", "09:59", "2026-12-23T09:59:00Z", 1234.0f);
    run(0.6);
    ASSERT_TRUE(screenShown());
    EXPECT_EQ(label("Screen/R1"), "$1.2K");
    EXPECT_EQ(label("Screen/R2"), "$1.2K");
    EXPECT_EQ(label("Screen/D1"), "$2.5K");
    EXPECT_EQ(label("Screen/D2"), "$2.5K");
    EXPECT_EQ(generator->timeDifferenceShow, "2026-12-23 09:59:00  2026-12-23 10:00:00  1");
}

TEST_F(TimeGeneratorTest, TheScreenSaysHowLongTheGameWasClosedAndHowMuchIsPaid) {
    // 07:45 to 10:00 is 135 minutes, below the 300 that are paid, so the text names the absence
    // alone.
    restartAt("2026-12-23T10:00:00Z", "07:45", "2026-12-23T07:45:00Z");
    run(0.6);
    ASSERT_TRUE(screenShown());
    EXPECT_EQ(label("Screen/Away"), "You were away for 2 h 15 min");
}

TEST_F(TimeGeneratorTest, AnAbsenceLongerThanThePaidTimeSaysBoth) {
    // 26 hours away reads as 1 d 2 h, while the limit of 300 minutes gives the 5 h of the second
    // half.
    restartAt("2026-12-23T10:00:00Z", "08:00", "2026-12-22T08:00:00Z");
    run(0.6);
    ASSERT_TRUE(screenShown());
    EXPECT_EQ(label("Screen/Away"), "You were away for 1 d 2 h; paid for the first 5 h");
}

TEST_F(TimeGeneratorTest, TheClosingMomentIsRecordedFromTheFirstFrameAndNeverMovesBack) {
    restartAt("2026-12-23T10:00:00Z", "09:00", "2026-12-23T09:00:00Z");
    // Recording begins before the decision at 0.5 s, so the generator must have taken the old
    // closing time before overwriting it. Otherwise the offer checked below would find no time
    // passed.
    run(0.1);
    // This start's moment already: a run quit now cannot be paid for the same closure again.
    EXPECT_TRUE(generator->startRecordingTime);
    EXPECT_EQ(gw.prefs().GetString(TimeGenerator::kClosingKey), "10:00");
    run(0.5);
    EXPECT_TRUE(screenShown());  // the offer comes from what the last run left
    // Paused, the factory stands still but the clock runs on and is recorded.
    gw.world().time().timeScale = 0.0;
    // 125 seconds on is 10:02:05; the clock text drops the seconds and the full moment keeps them.
    gw.world().wallClock().pin(restartMoment + std::chrono::seconds(125));
    run(0.1);
    EXPECT_EQ(gw.prefs().GetString(TimeGenerator::kClosingKey), "10:02");
    EXPECT_EQ(gw.prefs().GetString(TimeGenerator::kClosingMomentKey), "2026-12-23T10:02:05Z");
    gw.world().time().timeScale = 1.0;
    // A clock set back leaves the later moment.
    gw.world().wallClock().pin(restartMoment - std::chrono::hours(5));
    run(0.1);
    EXPECT_EQ(gw.prefs().GetString(TimeGenerator::kClosingMomentKey), "2026-12-23T10:02:05Z");
    gw.world().wallClock().pin(restartMoment + std::chrono::hours(3));
    run(0.1);
    EXPECT_EQ(gw.prefs().GetString(TimeGenerator::kClosingKey), "13:00");
    // Deleted within the same second (a reset): the next frame writes both again.
    for (auto erase : {+[](eng::PreferenceStore& p) { p.DeleteAll(); },
                       +[](eng::PreferenceStore& p) { p.DeleteKey(TimeGenerator::kClosingKey); }}) {
        // The second eraser removes the clock text alone and leaves the moment as it was.
        // Comparing just the stored moment with the present one would find nothing to write and
        // leave the text missing.
        erase(gw.prefs());
        run(0.1);
        EXPECT_EQ(gw.prefs().GetString(TimeGenerator::kClosingKey), "13:00");
        EXPECT_EQ(gw.prefs().GetString(TimeGenerator::kClosingMomentKey), "2026-12-23T13:00:00Z");
    }
    // And the scene's end writes it once more.
    gw.world().wallClock().pin(restartMoment + std::chrono::hours(4));
    // No frame runs between moving the clock and destroying the object, so 14:00 cannot come from
    // an ordinary frame before the end.
    gw.world().Destroy(gw.object("Offline"));
    gw.steps(1);
    EXPECT_EQ(gw.prefs().GetString(TimeGenerator::kClosingKey), "14:00");
}

struct BootCase {
    const char* name;
    const char* offered;  // what the last offer left; null: none
    bool screen;
    float reward;  // at 10 coins a second
};

// Checks the wall clock against the machine's uptime: setting the clock forward must not earn a
// second reward for time that did not pass since the last offer.
class OfferInOneBoot : public TimeGeneratorTest, public ::testing::WithParamInterface<BootCase> {};

// The clock says 60 minutes closed; the machine has been up 1000 s, under "boot-a".
TEST_P(OfferInOneBoot, CountsNoMoreThanReallyPassedSinceTheLastOffer) {
    const BootCase& c = GetParam();
    // Both the last offer and the boot clock are in place before restartAt, since the generator
    // reads them once the scene runs.
    if (c.offered) gw.prefs().SetString(TimeGenerator::kOfferedKey, c.offered);
    gw.world().wallClock().pinBoot({"boot-a", 1000.0});
    restartAt("2026-12-23T10:00:00Z", "09:00", "2026-12-23T09:00:00Z");
    run(0.6);
    EXPECT_EQ(screenShown(), c.screen);
    EXPECT_FLOAT_EQ(generator->reward, c.reward);
    if (c.screen) {
        // The format the next start has to read back: boot name, a space, then uptime in seconds
        // with three decimals.
        EXPECT_EQ(gw.prefs().GetString(TimeGenerator::kOfferedKey), "boot-a 1000.000");
    }
}

// With the same boot name the uptimes are subtracted: 1000 - 990 is 10 s and pays nothing, 1000 -
// 40 is 960 s, or 16 minutes, and pays 160 instead of 600. An uptime from another boot cannot be
// compared, and a garbled record is ignored, so both pay the full 60 minutes.
INSTANTIATE_TEST_SUITE_P(Cases, OfferInOneBoot,
                         ::testing::Values(BootCase{"NoOfferBefore", nullptr, true, 600.0f},
                                           BootCase{"TenSecondsAgo", "boot-a 990.000", false, 0.0f},
                                           BootCase{"SixteenMinutesAgo", "boot-a 40.000", true,
                                                    160.0f},
                                           BootCase{"AnotherBoot", "boot-b 990.000", true, 600.0f},
                                           BootCase{"Garbled", "garbled", true, 600.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeGeneratorTest, TheClaimPaysTheRewardOnceTheCoinsLand) {
    restartAt("2026-12-23T10:00:00Z", "09:50", "2026-12-23T09:50:00Z", 10.0f);
    run(0.6);
    const double before = ledger().balance();
    press("Screen/Claim");
    EXPECT_FALSE(screenShown());
    EXPECT_EQ(ledger().balance(), before);  // the burst is still flying
    run(1.0);
    EXPECT_DOUBLE_EQ(ledger().balance(), before + 100.0);
    // The screen is already closed here; pressing its button again must not start a second
    // payment.
    press("Screen/Claim");
    run(1.0);
    EXPECT_DOUBLE_EQ(ledger().balance(), before + 100.0);
}

TEST_F(TimeGeneratorTest, AClaimWhileTheVideoRunsEndsTheOffer) {
    restartAt("2026-12-23T10:00:00Z", "09:50", "2026-12-23T09:50:00Z", 10.0f);
    run(0.6);
    const double before = ledger().balance();
    press("Screen/Double");
    EXPECT_TRUE(screenShown());  // until the video ends
    EXPECT_EQ(sdks().ads.lastPlacement(), "DoubleCoin");
    // A claim pressed while the video runs would pay a second time.
    press("Screen/Claim");
    watchVideo();
    EXPECT_FALSE(screenShown());
    // One reward of 100 from the claim. The video that ends afterwards adds neither the double nor
    // a reward_received event.
    EXPECT_DOUBLE_EQ(ledger().balance(), before + 100.0);
    EXPECT_EQ(rewardEvents("TimeGenerator"), std::vector<std::string>{"request DoubleCoin"});
}

TEST_F(TimeGeneratorTest, TheDoubleClaimPaysTwiceAfterAWatchedVideo) {
    restartAt("2026-12-23T10:00:00Z", "09:50", "2026-12-23T09:50:00Z", 10.0f);
    run(0.6);
    const double before = ledger().balance();
    press("Screen/Double");
    watchVideo();
    EXPECT_FALSE(screenShown());
    // Twice the 100 of ten minutes at 10, already on the balance when the video's end has been
    // handled, with no wait for a burst as after a plain claim.
    EXPECT_DOUBLE_EQ(ledger().balance(), before + 200.0);
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(rewardEvents("TimeGenerator"),
              (std::vector<std::string>{"request DoubleCoin", "reward_received DoubleCoin"}));
}

TEST_F(TimeGeneratorTest, WithoutAVideoTheNoticePlaysAndTheOfferStays) {
    restartAt("2026-12-23T10:00:00Z", "09:50", "2026-12-23T09:50:00Z", 10.0f);
    run(0.6);
    // Switched off after the offer opened, so the press itself meets the missing video.
    sdks().ads.SetMode(sdk::AdsMode::Off);
    const double before = ledger().balance();
    press("Screen/Double");
    EXPECT_TRUE(screenShown());
    EXPECT_TRUE(noticeShown());
    run(2.0);
    EXPECT_EQ(ledger().balance(), before);
    EXPECT_FALSE(noticeShown());  // its show is over
    EXPECT_EQ(rewardEvents("TimeGenerator"),
              (std::vector<std::string>{"request DoubleCoin", "failed_show DoubleCoin"}));
    // The failed request must not use up the offer: the single reward can still be claimed.
    press("Screen/Claim");
    run(1.0);
    EXPECT_DOUBLE_EQ(ledger().balance(), before + 100.0);
}

TEST_F(TimeGeneratorTest, ASecondTapWhileTheVideoPlaysKeepsTheReward) {
    restartAt("2026-12-23T10:00:00Z", "09:50", "2026-12-23T09:50:00Z", 10.0f);
    run(0.6);
    const double before = ledger().balance();
    press("Screen/Double");
    run(1.0);
    press("Screen/Double");
    // A request during a playing video could be answered as if none were available. The second tap
    // must neither show that notice nor disturb the first request, which still pays 200.
    EXPECT_FALSE(noticeShown());
    watchVideo();
    EXPECT_FALSE(screenShown());
    EXPECT_DOUBLE_EQ(ledger().balance(), before + 200.0);
}

}  // namespace
