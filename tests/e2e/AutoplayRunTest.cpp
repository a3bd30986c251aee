// The bot player and the economy report, through the binary: each policy plays the default
// factory through input alone, a seed repeats a run exactly, and the report holds what the run
// did.
#include <sstream>

#include "e2e/BinaryRun.h"

namespace {

using e2e::run;
using e2e::RunResult;

class AutoplayRun : public e2e::BinaryRun {
  protected:
    std::string readFile(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> lines(const std::filesystem::path& p) {
        std::vector<std::string> out;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // A run of `policy` with a report; its summary. The ad network off unless `ads`.
    nlohmann::json play(const std::string& policy, double seconds, const std::string& report,
                        bool ads = false) {
        std::string args = "--autoplay " + policy + " --seconds " + std::to_string(seconds) +
                           " --report " + (dir / report).string();
        if (!ads) args += " --script " + script("0 ads off\n");
        return summary(args);
    }
};

TEST_F(AutoplayRun, EveryPolicyBuildsTheFactoryUpWithoutErrors) {
    struct Case {
        const char* policy;
        bool ads;
        int atLeast;  // purchases in ten minutes
    } cases[] = {
        {"greedy", false, 15}, {"payback", false, 5}, {"tapper", false, 15}, {"idle", true, 2}};
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "prefs.sqlite3");
        const nlohmann::json s = play(c.policy, 600, c.policy, c.ads);
        const nlohmann::json f = nlohmann::json::parse(readFile(dir / c.policy / "summary.json"));
        EXPECT_EQ(f["policy"], c.policy);
        EXPECT_GE(f["purchases"].get<int>(), c.atLeast) << c.policy;
        EXPECT_EQ(s["counters"]["errors_logged"], 0) << c.policy;
        // What the report counts as bought is what the ledger paid out.
        double paid = 0.0;
        const auto rows = lines(dir / c.policy / "purchases.csv");
        for (std::size_t i = 1; i < rows.size(); ++i) {
            std::vector<std::string> cols;
            std::stringstream row(rows[i]);
            for (std::string col; std::getline(row, col, ',');) cols.push_back(col);
            ASSERT_EQ(cols.size(), 6u) << rows[i];
            paid += std::stod(cols[3]);
        }
        EXPECT_EQ(rows.size() - 1, f["purchases"].get<std::size_t>());
        EXPECT_NEAR(paid, s["counters"]["coins_spent"].get<double>(), 1e-6 * std::max(1.0, paid))
            << c.policy;
        EXPECT_TRUE(s["prefs"].contains("Assembly1DoughUnlocked")) << c.policy;
    }
}

TEST_F(AutoplayRun, TheSameSeedPlaysTheSameGame) {
    play("tapper", 300, "a");
    std::filesystem::remove(dir / "prefs.sqlite3");
    play("tapper", 300, "b");
    EXPECT_EQ(readFile(dir / "a" / "purchases.csv"), readFile(dir / "b" / "purchases.csv"));
    EXPECT_EQ(readFile(dir / "a" / "economy.csv"), readFile(dir / "b" / "economy.csv"));
    EXPECT_GT(lines(dir / "a" / "purchases.csv").size(), 5u);
}

TEST_F(AutoplayRun, TheTapperKeepsTheFactoryAtDoubleSpeed) {
    // Taps on an empty spot speed the factory up; the greedy player never taps without buying.
    const nlohmann::json tapper = play("tapper", 240, "t");
    std::filesystem::remove(dir / "prefs.sqlite3");
    const nlohmann::json greedy = play("greedy", 240, "g");
    EXPECT_GT(tapper["counters"]["pizzas_released"].get<double>(),
              1.5 * greedy["counters"]["pizzas_released"].get<double>());
}

TEST_F(AutoplayRun, ButtonsOffScreenAreReachedByDraggingTheView) {
    // Lines 1 to 3 built and coins to spare: line 4 stands off screen beside them.
    for (int n = 1; n <= 3; ++n) unlockLine(n);
    storeBalance(1e12);
    const nlohmann::json s = play("greedy", 120, "far");
    const auto& prefs = s["prefs"];
    EXPECT_EQ(prefs["Assembly4Unlocked"], 1);
    EXPECT_EQ(prefs["Assembly4PizzaTableUnlocked"], 1);
    const std::string log = readFile(dir / "log.txt");
    EXPECT_NE(log.find("autoplay: drags the view"), std::string::npos);
    EXPECT_EQ(s["counters"]["errors_logged"], 0);
}

TEST_F(AutoplayRun, TheBotAnswersTheRestartRewardAndTakesVideosWhenNothingIsToBuy) {
    struct Case {
        bool ads;
        const char* button;
        bool doubled;
    } cases[] = {{false, "Rewards/RestartReward/Claim", false},
                 {true, "Rewards/RestartReward/Double", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        play("greedy", 30, "first", c.ads);
        std::string args = "--autoplay greedy --seconds 240 --clock-shift 7200";
        if (!c.ads) args += " --script " + script("0 ads off\n");
        const nlohmann::json s = summary(args);
        EXPECT_FALSE(s["buttons"][c.button]["active"].get<bool>());
        // The second run's lines only.
        const std::string all = readFile(dir / "log.txt");
        const std::string log = all.substr(all.rfind("Scene 0 loaded"));
        EXPECT_NE(log.find(std::string("autoplay: takes ") + c.button), std::string::npos);
        const auto credited = log.find(" coins credited");
        ASSERT_NE(credited, std::string::npos) << log;
        const std::string line = log.substr(credited, log.find('\n', credited) - credited);
        EXPECT_EQ(line.find("(doubled)") != std::string::npos, c.doubled) << line;
        // With videos, the action buttons and boosters are taken once nothing else is bought.
        EXPECT_EQ(log.find("autoplay: takes Rewards/ActionButtons") != std::string::npos, c.ads);
    }
}

TEST_F(AutoplayRun, TheReportHoldsTheRunOverGameTime) {
    const nlohmann::json s = play("greedy", 400, "r");
    const auto rows = lines(dir / "r" / "economy.csv");
    ASSERT_GT(rows.size(), 300u);
    EXPECT_EQ(rows[0],
              "time_s,balance,revenue_label_per_s,income_per_s,coins_spent,pizzas_arrived,"
              "pizzas_refused,pizzas_dropped_at_hand_over,revenue_sum_per_s,production_credited");
    // The last row is the end of the run: its balance and spending are the summary's.
    std::vector<double> last;
    std::stringstream row(rows.back());
    for (std::string col; std::getline(row, col, ',');) last.push_back(std::stod(col));
    ASSERT_EQ(last.size(), 10u);
    EXPECT_NEAR(last[0], 400.0, 0.05);
    EXPECT_NEAR(last[4], s["counters"]["coins_spent"].get<double>(), 1e-6);
    EXPECT_EQ(last[5], s["counters"]["pizzas_arrived"].get<double>());
    EXPECT_EQ(last[6], s["counters"]["pizzas_refused"].get<double>());
    const std::string page = readFile(dir / "r" / "report.html");
    for (const char* id : {"plot-balance", "plot-gaps", "plot-unlocks", "plot-refusals"}) {
        EXPECT_NE(page.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    }
    // Self-contained: nothing is fetched from anywhere.
    EXPECT_EQ(page.find("http"), std::string::npos);
}

TEST_F(AutoplayRun, BadBotOptionsAreNamed) {
    struct Case {
        std::string args, mentions;
    } cases[] = {
        {"--headless --autoplay lazy", "--autoplay"},
        {"--autoplay greedy --seconds 1", "--headless"},
        {"--report " + (std::filesystem::temp_directory_path() / "x").string(), "--headless"},
    };
    for (const auto& c : cases) {
        RunResult r = run(data() + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
    // A report folder that cannot be made fails the run with its name.
    std::ofstream(dir / "file") << "x";
    RunResult r = run("--headless " + data() + " --seconds 2 --report " + (dir / "file").string());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("report"), std::string::npos) << r.out;
}

}  // namespace
