// The reward features through the binary: the closed-time reward across two runs with the
// clock moved on, the action buttons, the boosters, and what each leaves in the records.
#include <sstream>

#include "e2e/BinaryRun.h"

namespace {

using e2e::countOf;
using e2e::slurp;

class RewardsRun : public e2e::BinaryRun {
  protected:
    std::string log() { return slurp(dir / "log.txt"); }
    // The reward features' ad events, as "feature action placement", in order.
    std::vector<std::string> rewardEvents() {
        std::vector<std::string> out;
        std::istringstream lines(slurp(dir / "analytics.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            const auto r = nlohmann::json::parse(line);
            const std::string sdkName = r.value("sdk_name", "");
            if (sdkName == "TimeGenerator" || sdkName == "ActionButton" || sdkName == "Booster") {
                out.push_back(sdkName + " " + r.value("action", "") + " " +
                              r.value("placement", ""));
            }
        }
        return out;
    }
    // The lines of the log that begin (after the level) with `start`, each without it.
    std::vector<std::string> linesAfter(const std::string& start) {
        std::vector<std::string> out;
        std::istringstream lines(log());
        for (std::string line; std::getline(lines, line);) {
            const auto at = line.find(start);
            if (at != std::string::npos) out.push_back(line.substr(at + start.size()));
        }
        return out;
    }
    // The minutes and coins of the last offer in the log; -1 without one.
    std::pair<int, double> offer() {
        std::pair<int, double> last{-1, 0.0};
        for (const std::string& rest : linesAfter("Closed-time reward: ")) {
            const auto closed = rest.find(" minutes closed, ");
            if (closed == std::string::npos) continue;
            last = {std::stoi(rest.substr(0, closed)), std::stod(rest.substr(closed + 17))};
        }
        return last;
    }
    // The coins of the last closed-time payout in the log; -1 without one.
    double credited(bool doubled) {
        double last = -1.0;
        for (const std::string& rest : linesAfter("Closed-time reward: ")) {
            const auto at = rest.find(" coins credited");
            if (at == std::string::npos) continue;
            if ((rest.find("(doubled)") != std::string::npos) == doubled) {
                last = std::stod(rest.substr(0, at));
            }
        }
        return last;
    }
};

TEST_F(RewardsRun, ARestartWithTheClockAdvancedOffersTheClosedTimeAndTheClaimPaysIt) {
    const nlohmann::json first = summary("--seconds 8");
    EXPECT_FALSE(first["prefs"]["GameClosingTimestamp"].get<std::string>().empty());
    EXPECT_EQ(offer().first, -1);  // a first run offers nothing

    const nlohmann::json s = summary("--seconds 8 --clock-shift 7200 --script " +
                                     script("4 click Rewards/RestartReward/Claim\n"));
    const auto [minutes, reward] = offer();
    EXPECT_TRUE(minutes == 119 || minutes == 120) << minutes;
    EXPECT_GT(reward, 0.0);
    EXPECT_NE(log().find("Testing aid: the clock of day is shifted by 7200 s"), std::string::npos);
    EXPECT_DOUBLE_EQ(credited(false), reward) << log();
    EXPECT_GE(s["counters"]["coins_credited"].get<double>(), reward);
    EXPECT_FALSE(s["buttons"]["Rewards/RestartReward/Claim"]["active"].get<bool>());
    // What the next start compares with: the moved clock.
    EXPECT_NE(s["prefs"]["GameClosingTimestamp"], first["prefs"]["GameClosingTimestamp"]);

    // Back to the real clock: it looks set back, and nothing is offered.
    summary("--seconds 4");
    EXPECT_NE(log().find("the clock was set back"), std::string::npos);
}

TEST_F(RewardsRun, TheDoubledClaimPaysTwiceAfterAWatchedVideoAndNothingAfterAFailedOrNone) {
    struct Case {
        const char* ads;
        double factor;
        const char* outcome;
    };
    const Case cases[] = {
        {"on", 2.0, "reward_received"}, {"fail", 0.0, "failed_show"}, {"off", 0.0, "failed_show"}};
    int shift = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ads);
        // A store of its own: within one boot an offer counts only time really passed since the
        // last one, and these runs are seconds apart.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        shift += 3 * 3600;
        summary("--seconds 8 --clock-shift " + std::to_string(shift));
        shift += 3600;
        const nlohmann::json s = summary(
            "--seconds 40 --clock-shift " + std::to_string(shift) + " --script " +
            script(std::string("0 ads ") + c.ads + "\n4 click Rewards/RestartReward/Double\n"));
        const double reward = offer().second;
        ASSERT_GT(reward, 0.0);
        EXPECT_DOUBLE_EQ(credited(true), c.factor > 0.0 ? 2 * reward : -1.0) << log();
        // Without a watched video the offer stays open for a claim.
        EXPECT_EQ(s["buttons"]["Rewards/RestartReward/Double"]["active"].get<bool>(),
                  c.factor == 0.0);
        const auto events = rewardEvents();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2], "TimeGenerator request DoubleCoin");
        EXPECT_EQ(events.back(), std::string("TimeGenerator ") + c.outcome + " DoubleCoin");
        std::filesystem::remove(dir / "log.txt");  // each case reads its own
    }
}

TEST_F(RewardsRun, TheActionButtonsDoubleRevenueForTheirDuration) {
    unlockLine(1);  // something to earn: the runs below share this store
    const double plain = summary("--seconds 20")["revenue_per_sec"];
    ASSERT_GT(plain, 0.0);
    struct Case {
        const char* button;
        const char* placement;
    };
    for (const Case& c : {Case{"Coins2x", "DoubleCoin"}, Case{"Speed2x", "IncreaseSpeed"}}) {
        SCOPED_TRACE(c.button);
        const std::string path = std::string("Rewards/ActionButtons/") + c.button;
        const nlohmann::json s =
            summary("--seconds 45 --script " + script("3 click " + path + "\n"));
        // The 30 s video ends about 33.6 s in; the countdown is some 11 s under way.
        EXPECT_DOUBLE_EQ(s["revenue_per_sec"].get<double>(), 2 * plain);
        const std::string counter = s["labels"][path + "/Counter/Text"];
        // 90 or 60 s from about 33.6 s on: between 00:40 and 01:22 at 45 s.
        ASSERT_EQ(counter.size(), 5u) << counter;
        const int left = std::stoi(counter.substr(0, 2)) * 60 + std::stoi(counter.substr(3));
        EXPECT_TRUE(left > 40 && left < 82) << counter;
        EXPECT_FALSE(s["buttons"][path]["interactable"].get<bool>());
        EXPECT_EQ(rewardEvents().back(),
                  std::string("ActionButton reward_received ") + c.placement);
    }
    // Past its 60 s the revenue is back to plain; the boosts rest after the watched video, so the
    // button offers nothing until the rest is over.
    nlohmann::json s =
        summary("--seconds 110 --script " + script("3 click Rewards/ActionButtons/Speed2x\n"));
    const double later = summary("--seconds 110")["revenue_per_sec"];
    EXPECT_DOUBLE_EQ(s["revenue_per_sec"].get<double>(), later);
    EXPECT_FALSE(s["buttons"]["Rewards/ActionButtons/Speed2x"]["interactable"].get<bool>());
    s = summary("--seconds 300 --script " + script("3 click Rewards/ActionButtons/Speed2x\n"));
    EXPECT_TRUE(s["buttons"]["Rewards/ActionButtons/Speed2x"]["interactable"].get<bool>());
}

TEST_F(RewardsRun, BoostersComeInRotationWithAdsOnAndNotWithAdsOff) {
    // The first wakes 30 s after the scene starts and shows 3 s later; each tap starts the
    // next interval. A watched (30 s) video rests the boosts for 240 s: the next booster shows
    // when the rest ends. The cash booster's video: shown, failed to display (nothing paid), or
    // none ready when it is tapped.
    struct Case {
        const char* ads;
        const char* outcome;
        bool paid;
    };
    for (const Case& c : {Case{"on", "reward_received", true}, Case{"fail", "failed_show", false},
                          Case{"off", "failed_show", false}}) {
        SCOPED_TRACE(c.ads);
        std::filesystem::remove(dir / "log.txt");
        std::filesystem::remove(dir / "analytics.jsonl");  // --reset keeps the records
        const nlohmann::json s = summary("--reset --seconds 640 --script " + script(std::string(R"(
40 click Rewards/Boosters/Coins2x
320 click Rewards/Boosters/Speed2x
599 ads )") + c.ads + R"(
600 click Rewards/Boosters/Cash
)"));
        const std::string l = log();
        // A fourth comes 30 s after the cash tap unless that video was watched (the boosts rest).
        EXPECT_EQ(countOf(l, "booster test"), c.paid ? 3 : 4) << l;
        // It shows only while a video is loaded: with ads fail, not with ads off.
        EXPECT_EQ(countOf(l, "Something"), std::string(c.ads) == "fail" ? 4 : 3);
        EXPECT_EQ(countOf(l, "is not clickable now"), 0) << l;
        EXPECT_EQ(countOf(l, "coins as reward"), c.paid ? 1 : 0);
        EXPECT_EQ(s["counters"]["errors_logged"], 0);
        EXPECT_EQ(rewardEvents(), (std::vector<std::string>{
                                      "ActionButton request DoubleCoin",
                                      "ActionButton reward_received DoubleCoin",
                                      "ActionButton request IncreaseSpeed",
                                      "ActionButton reward_received IncreaseSpeed",
                                      "Booster request ExtraCoin",
                                      std::string("Booster ") + c.outcome + " ExtraCoin",
                                  }));
    }

    std::filesystem::remove(dir / "log.txt");
    summary("--reset --seconds 125 --script " + script("0 ads off\n"));
    const std::string l = log();
    EXPECT_GE(countOf(l, "booster test"), 3) << l;  // the rotation does not stall
    EXPECT_EQ(countOf(l, "Something"), 0);
}

TEST_F(RewardsRun, AnActionButtonWithoutAVideoOrWhoseVideoFailsStaysReady) {
    unlockLine(1);
    const double plain = summary("--seconds 20")["revenue_per_sec"];
    const std::string path = "Rewards/ActionButtons/Coins2x";
    // No video loaded: the button says so by not taking the press; nothing is asked.
    nlohmann::json s =
        summary("--seconds 20 --script " + script("0 ads off\n3 click " + path + "\n"));
    EXPECT_DOUBLE_EQ(s["revenue_per_sec"].get<double>(), plain);
    EXPECT_FALSE(s["buttons"][path]["interactable"].get<bool>());
    for (const std::string& e : rewardEvents())
        EXPECT_EQ(e.rfind("ActionButton", 0), std::string::npos) << e;
    s = summary("--seconds 20 --script " + script("0 ads fail\n3 click " + path + "\n"));
    EXPECT_DOUBLE_EQ(s["revenue_per_sec"].get<double>(), plain);
    EXPECT_TRUE(s["buttons"][path]["interactable"].get<bool>());
    EXPECT_EQ(rewardEvents().back(), "ActionButton failed_show DoubleCoin");
}

TEST_F(RewardsRun, TheClockShiftIsATestingAidThatTakesOnlySensibleSeconds) {
    const e2e::RunResult help = e2e::run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--clock-shift"), std::string::npos);
    EXPECT_NE(help.out.find("testing aid"), std::string::npos);
    for (const char* bad : {"nan", "inf", "-inf", "abc", "1e12", "12s", ""}) {
        const e2e::RunResult r = e2e::run("--headless " + data() + " --clock-shift '" + bad + "'");
        EXPECT_EQ(r.status, 2) << bad << r.out;
        EXPECT_NE(r.out.find("--clock-shift"), std::string::npos) << bad << r.out;
    }
    EXPECT_EQ(e2e::run("--headless " + data() + " --seconds 1 --clock-shift -86400").status, 0);
}

}  // namespace
