// A franchise opened by clicks in the Menu, the achievements and the number notation, on the
// binary and its store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

#include "e2e/BinaryRun.h"

namespace {

class FranchiseRun : public e2e::BinaryRun {
  protected:
    void storeDoubles(const std::vector<std::pair<std::string, double>>& keys) {
        eng::PreferenceStore prefs(dir / "prefs.sqlite3");
        for (const auto& [key, value] : keys) prefs.SetDouble(key, value);
        prefs.Flush();
    }
    // A complete factory: four lines, every machine, coins to spare, and what a player keeps.
    void completeFactory() {
        for (int n = 1; n <= 4; ++n) unlockLine(n);
        store({{"Assembly1Speed", 2},
               {"deliveryBoxesCount", 3},
               {"SettingsMusicOff", 1},
               {"bgSound", 1},
               {"PizzaPointsAssembly1", 40}});
        storeDoubles({{"CoinManager", 5e9},
                      {"StatsPlaySeconds", 4321.0},
                      {"StatsDeliveries", 77.0},
                      {"FranchiseProduced", 4e8}});
    }
    static constexpr const char* kOpenFranchise = R"(3 click Menus/MenuButton
3.5 click Menus/PauseMenu/Franchise
4 click Menus/FranchisePanel/Confirm
)";
};

TEST_F(FranchiseRun, OpenedByClicksTheFactoryStartsAsNewAndTheStarsStay) {
    completeFactory();
    const nlohmann::json s = summary("--seconds 8 --script " + script(kOpenFranchise));
    const auto& p = s["prefs"];
    // sqrt(4e8 / 5e5) = 28 stars, from the scene's coins a star.
    EXPECT_EQ(p["FranchiseStars"], 28.0);
    EXPECT_EQ(p["FranchiseCount"], 1);
    EXPECT_EQ(s["franchise"]["stars"], 28);
    EXPECT_NEAR(s["franchise"]["pay_factor"].get<double>(), 3.8, 1e-5);
    // The factory as a new install has it: the starting coins, nothing built, no points.
    EXPECT_EQ(s["coins"], e2e::kStartingCoins);
    for (const char* key : {"Assembly2Unlocked", "Assembly4Unlocked", "Assembly1DoughUnlocked",
                            "Assembly1Speed", "PizzaPointsAssembly1"})
        EXPECT_FALSE(p.contains(key)) << key;
    EXPECT_EQ(p["deliveryBoxesCount"], 0);  // the hub stores its first level again
    EXPECT_EQ(s["buttons"]["Factory/Assembly1/Buttons/DoughUnlock"]["active"], true);
    // Statistics, settings and the sound control kept.
    EXPECT_GE(p["StatsPlaySeconds"].get<double>(), 4321.0);
    EXPECT_EQ(p["StatsDeliveries"], 77.0);
    EXPECT_EQ(p["SettingsMusicOff"], 1);
    EXPECT_EQ(p["bgSound"], 1);
    EXPECT_EQ(s["labels"]["UI/FranchiseBadge"], "\u260528 +280%");
    EXPECT_EQ(s["achievements"]["tracks"]["Franchises"]["earned"], 1);
    EXPECT_EQ(s["counters"]["errors_logged"], 0);

    // A restart keeps all of it.
    const nlohmann::json again = summary("--seconds 3");
    EXPECT_EQ(again["prefs"]["FranchiseStars"], 28.0);
    EXPECT_EQ(again["prefs"]["FranchiseCount"], 1);
    EXPECT_EQ(again["franchise"]["pay_factor"], s["franchise"]["pay_factor"]);
    EXPECT_EQ(again["coins"], e2e::kStartingCoins);
    EXPECT_FALSE(again["prefs"].contains("Assembly2Unlocked"));
}

TEST_F(FranchiseRun, ProductionPaysTheStarsOverAMinuteAndTheRevenueShownFollows) {
    // The same line over the same minute, without stars and with 28.
    unlockLine(1);
    const nlohmann::json plain = summary("--seconds 60");
    storeDoubles({{"FranchiseStars", 28.0}});
    {
        // The pizzas start as the first run's did: their points carry over between runs.
        eng::PreferenceStore prefs(dir / "prefs.sqlite3");
        prefs.DeleteKey("PizzaPointsAssembly1");
        prefs.Flush();
    }
    // The balance the first run left is the next run's start: credits are counted per run.
    const nlohmann::json bonus = summary("--seconds 60");
    const double a = plain["counters"]["coins_credited"].get<double>();
    const double b = bonus["counters"]["coins_credited"].get<double>();
    ASSERT_GT(a, 0.0);
    EXPECT_NEAR(b / a, 3.8, 0.01);
    // Prices read the factory's own revenue; the label shows what production pays, bonus and all.
    ASSERT_GT(bonus["revenue_per_sec"].get<double>(), 0.0);
    EXPECT_EQ(plain["revenue_per_sec"], bonus["revenue_per_sec"]);
    const auto shown = [](const nlohmann::json& s) {
        const std::string text = s["labels"]["UI/Revenue"].get<std::string>();  // "$30/s"
        return std::stod(text.substr(1));
    };
    ASSERT_GT(shown(plain), 0.0);
    // Whole coins a second on a young line: the label's rounding allows no closer a ratio.
    const double ratio = shown(bonus) / shown(plain);
    EXPECT_GT(ratio, 3.8 * 0.8) << shown(bonus) << " " << shown(plain);
    EXPECT_LT(ratio, 3.8 * 1.25) << shown(bonus) << " " << shown(plain);
}

// The panel opens, says what is missing, and its confirm does nothing yet.
TEST_F(FranchiseRun, BeforeAllFourLinesRunThePanelSaysSoAndNothingIsReset) {
    for (int n = 1; n <= 3; ++n) unlockLine(n);
    storeDoubles({{"FranchiseProduced", 4e8}});
    const nlohmann::json s = summary("--seconds 6 --script " + script(kOpenFranchise));
    EXPECT_EQ(s["buttons"]["Menus/FranchisePanel/Confirm"]["active"], true);
    EXPECT_EQ(s["buttons"]["Menus/FranchisePanel/Confirm"]["interactable"], false);
    EXPECT_EQ(s["labels"]["Menus/FranchisePanel/Line2"],
              "Build all four lines to open a franchise.");
    EXPECT_EQ(s["prefs"]["Assembly3Unlocked"], 1);
    EXPECT_EQ(s["prefs"]["FranchiseCount"], 0);
    EXPECT_EQ(s["prefs"]["FranchiseStars"], 0.0);
}

TEST_F(FranchiseRun, BadStoredStarsAreReadIntoRangeWithALine) {
    struct Case {
        const char* value;  // as SQL writes it into the float row
        double read;
        const char* line;
    };
    const Case cases[] = {{"-4.0", 0.0, "'FranchiseStars' holds"},
                          {"1e300", 1e6, "'FranchiseStars' holds"},
                          {"9e999", 1e6, "'FranchiseStars' holds"},  // infinity
                          {"'NaN'", 0.0, "ignoring 'FranchiseStars'"}};
    for (const Case& c : cases) {
        storeDoubles({{"FranchiseStars", 1.0}});
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
        const std::string update =
            std::string("UPDATE prefs SET value = ") + c.value + " WHERE key = 'FranchiseStars'";
        EXPECT_EQ(sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const nlohmann::json s = summary("--seconds 2");
        EXPECT_EQ(s["prefs"]["FranchiseStars"], c.read) << c.value;
        EXPECT_EQ(s["franchise"]["stars"], static_cast<int>(c.read)) << c.value;
        const std::string log = e2e::slurp(dir / "log.txt");
        EXPECT_EQ(e2e::countOf(log, c.line), 1) << c.value << "\n" << log;
        std::filesystem::remove(dir / "log.txt");
    }
}

TEST_F(FranchiseRun, TheNumberNotationChosenInSettingsWritesEveryMoneyLabel) {
    storeDoubles({{"CoinManager", 5.6e10}});
    // Standard, then one click to letters, then another to scientific.
    const char* shown[] = {"$56000M", "$56B", "$5.6e10"};
    const char* names[] = {"standard", "letters", "scientific"};
    for (int clicks = 0; clicks < 3; ++clicks) {
        std::string text = "3 click Menus/MenuButton\n3.5 click Menus/PauseMenu/Settings\n";
        if (clicks > 0) text += "4 click Menus/SettingsPanel/Numbers\n";
        const nlohmann::json s = summary("--seconds 5 --script " + script(text));
        EXPECT_EQ(s["labels"]["UI/Coins"], shown[clicks]);
        EXPECT_EQ(s["labels"]["UI/CoinsShadow"], shown[clicks]);
        EXPECT_EQ(s["labels"]["Menus/SettingsPanel/Numbers/Label"],
                  std::string("Numbers: ") + names[clicks]);
        EXPECT_EQ(s["prefs"].value("SettingsNotation", 0), clicks);
    }
}

}  // namespace

namespace {

using FranchiseBotRun = FranchiseRun;

TEST_F(FranchiseBotRun, TheBotOpensAFranchiseThatDoublesItsPayAndTheReportMarksIt) {
    completeFactory();  // 28 stars on offer, none held: the pay factor would go from 1 to 3.8
    const auto report = dir / "report";
    const nlohmann::json s = summary("--autoplay greedy --seconds 40 --report " + report.string() +
                                     " --script " + script("0 ads off\n"));
    EXPECT_EQ(s["prefs"]["FranchiseCount"], 1);
    EXPECT_EQ(s["prefs"]["FranchiseStars"], 28.0);
    std::ifstream in(report / "summary.json");
    const nlohmann::json f = nlohmann::json::parse(in);
    ASSERT_EQ(f["franchises"].size(), 1u);
    EXPECT_EQ(f["franchises"][0]["stars"], 28);
    EXPECT_EQ(f["franchises"][0]["stars_gained"], 28);
    ASSERT_EQ(f["runs"].size(), 2u);
    EXPECT_EQ(f["runs"][1]["stars"], 28);
    // The new factory's first machine within seconds of the franchise.
    ASSERT_TRUE(f["runs"][1]["first_purchase_after_s"].is_number());
    EXPECT_LT(f["runs"][1]["first_purchase_after_s"].get<double>(), 10.0);
    const std::string page = e2e::slurp(report / "report.html");
    EXPECT_EQ(e2e::countOf(page, "class=\"mark\""), 4);  // one on each plot
    EXPECT_EQ(s["counters"]["errors_logged"], 0);
}

}  // namespace
