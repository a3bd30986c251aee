// The economy across the runs a player makes: a restart keeps what the factory earns, the
// welcome-back reward pays once per closure however the runs are cut or the clock is moved,
// and 2x Coins doubles what production pays.
#include <sstream>

#include "e2e/BinaryRun.h"

namespace {

using e2e::countOf;
using e2e::slurp;

class EconomyRun : public e2e::BinaryRun {
  protected:
    std::string log() { return slurp(dir / "log.txt"); }
    int payouts() { return countOf(log(), " coins credited"); }
    int offers() { return countOf(log(), " minutes closed, "); }
    // Rows of a report's economy.csv: time and production credited so far.
    std::vector<std::pair<double, double>> produced(const std::string& report) {
        std::vector<std::pair<double, double>> out;
        std::istringstream lines(slurp(dir / report / "economy.csv"));
        std::string line;
        std::getline(lines, line);  // the header
        while (std::getline(lines, line)) {
            std::vector<double> cols;
            std::stringstream row(line);
            for (std::string col; std::getline(row, col, ',');) cols.push_back(std::stod(col));
            out.emplace_back(cols.at(0), cols.at(9));
        }
        return out;
    }
    // Production per second over [from, from + 60 s].
    static double minuteFrom(const std::vector<std::pair<double, double>>& rows, double from) {
        const std::pair<double, double>* a = nullptr;
        const std::pair<double, double>* b = nullptr;
        for (const auto& r : rows) {
            if (r.first < from) continue;
            if (r.first > from + 60.0) break;
            if (!a) a = &r;
            b = &r;
        }
        if (!a || b->first <= a->first) return 0.0;
        return (b->second - a->second) / (b->first - a->first);
    }
    static double firstCredit(const std::vector<std::pair<double, double>>& rows) {
        for (const auto& r : rows) {
            if (r.second > 0.0) return r.first;
        }
        return 0.0;
    }
};

TEST_F(EconomyRun, ARestartEarnsWhatTheFactoryEarnedBeforeQuitting) {
    const std::string adsOff = script("0 ads off\n");
    summary("--autoplay greedy --seconds 1800 --report " + (dir / "before").string() +
            " --script " + adsOff);
    const auto before = produced("before");
    const double last = minuteFrom(before, 1800.0 - 60.0);
    ASSERT_GT(last, 0.0);
    summary("--seconds 150 --report " + (dir / "after").string() + " --script " + adsOff);
    const auto after = produced("after");
    // The belts start empty, as at every start: the minute from the first box on.
    const double first = firstCredit(after);
    ASSERT_GT(first, 0.0);
    EXPECT_LT(first, 40.0);
    EXPECT_NEAR(minuteFrom(after, first), last, 0.1 * last);
}

TEST_F(EconomyRun, TheWelcomeBackRewardPaysOncePerClosure) {
    const std::string claim = script("4 click Rewards/RestartReward/Claim\n");
    // Claimed, then quit early and started again: the offer does not come back.
    summary("--seconds 8");
    summary("--seconds 8 --clock-shift 7200 --script " + claim);
    EXPECT_EQ(payouts(), 1);
    summary("--seconds 0.3 --clock-shift 7200");
    summary("--seconds 8 --clock-shift 7200 --script " + claim);
    EXPECT_EQ(payouts(), 1) << log();

    // Paused from the start and left paused: the time on the menu is not time away.
    std::filesystem::remove(dir / "log.txt");
    summary("--seconds 30 --clock-shift 14400 --script " +
            script("1.2 click Menus/MenuButton\n1.4 click Menus/PauseMenu/Pause\n"));
    const int offered = offers();
    summary("--seconds 8 --clock-shift 14400 --script " + claim);
    EXPECT_EQ(offers(), offered) << log();

    // The clock moved back and forth within seconds of real time: one reward at most.
    std::filesystem::remove(dir / "log.txt");
    for (const char* shift : {"18000", "-18000", "0", "18000", "-36000", "36000", "0"}) {
        summary(std::string("--seconds 8 --clock-shift ") + shift + " --script " + claim);
    }
    EXPECT_LE(payouts(), 1) << log();
}

TEST_F(EconomyRun, TwoTimesCoinsDoublesWhatProductionPaysWhileItRuns) {
    for (int n = 1; n <= 4; ++n) unlockLine(n);
    const std::filesystem::path base = dir;
    auto credited = [&](const std::string& taps) {
        dir = base / (taps.empty() ? "plain" : "doubled");
        std::filesystem::create_directories(dir);
        for (int n = 1; n <= 4; ++n) unlockLine(n);
        // The video plays 30 s, then 2x Coins runs its 90 s inside the run.
        return summary("--seconds 150 --script " + script(taps))["counters"]["coins_credited"]
            .get<double>();
    };
    const double plain = credited("");
    const double doubled = credited("3 click Rewards/ActionButtons/Coins2x\n");
    dir = base;
    ASSERT_GT(plain, 0.0);
    EXPECT_NEAR(doubled / plain, 1.75, 0.05 * 1.75);
}

}  // namespace
