// Runs the slicework binary headless and reads what it prints.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "e2e/BinaryRun.h"

#include "engine/prefs/PreferenceStore.h"

namespace {

using e2e::kStartingCoins;
using e2e::run;
using e2e::RunResult;
using HeadlessRun = e2e::BinaryRun;

TEST_F(HeadlessRun, TenMinutesOfTheDefaultFactory) {
    unlockLine(1);
    const nlohmann::json s = summary("--seconds 600");
    EXPECT_NEAR(s["game_seconds"].get<double>(), 600.0, 0.05);
    EXPECT_EQ(s["fixed_steps"].get<int>(), 30000);
    const auto& c = s["counters"];
    // A release a second at the scene's line speed.
    EXPECT_GT(c["pizzas_released"].get<int>(), 500);
    EXPECT_GT(c["pizzas_recycled"].get<int>(), 500);
    // Fewer than a pool's worth stay on the belt.
    EXPECT_LT(c["pizzas_released"].get<int>() - c["pizzas_recycled"].get<int>(), 100);
    EXPECT_EQ(c["errors_logged"].get<int>(), 0);
    for (const char* key : {"coins", "revenue_per_sec", "prefs", "labels", "buttons", "objects"}) {
        EXPECT_TRUE(s.contains(key)) << key;
    }
    for (const char* key : {"boxes_landed", "deliveries", "coins_credited", "coins_spent"}) {
        EXPECT_TRUE(c.contains(key)) << key;
    }
    EXPECT_EQ(s["labels"]["UI/Coins"].get<std::string>().front(), '$');
    // Every station of line 1 has moved pizzas on; the other lines stand switched off.
    for (const char* station : {"Dough", "Remover", "Roller/Spinner", "Press", "Sauce", "Topping",
                                "Oven", "Table", "Packing"}) {
        EXPECT_GT(c["stations"][std::string("Factory/Assembly1/") + station].get<int>(), 10)
            << station;
        EXPECT_EQ(c["stations"][std::string("Factory/Assembly2/") + station].get<int>(), 0)
            << station;
    }
    // Five targeting stations on line 1 at the scene's speed: 5 x 2 coins a second.
    EXPECT_FLOAT_EQ(s["revenue_per_sec"].get<float>(), 10.0f);
    // The label shows what the hub really credits, about what ten minutes earned on average.
    const std::string shown = s["labels"]["UI/Revenue"];
    EXPECT_EQ(s["labels"]["UI/RevenueShadow"], shown);
    ASSERT_TRUE(shown.starts_with("$") && shown.ends_with("/s")) << shown;
    const double perSecond = std::stod(shown.substr(1));
    const double average = c["coins_credited"].get<double>() / 600.0;
    EXPECT_NEAR(perSecond, average, 0.25 * average + 1.0) << shown;
    // Coins come only from the hub: the starting 100 plus every landing and hand-over.
    EXPECT_GT(c["boxes_landed"].get<int>(), 10);
    EXPECT_GT(c["deliveries"].get<int>(), 0);
    EXPECT_NEAR(s["coins"].get<double>(),
                kStartingCoins + c["coins_credited"].get<double>() - c["coins_spent"].get<double>(),
                1e-6);
    EXPECT_EQ(s["labels"]["UI/Coins"], s["labels"]["UI/CoinsShadow"]);
}

TEST_F(HeadlessRun, ObjectCountDoesNotGrow) {
    // Effects made for every served pizza remove themselves.
    unlockLine(1);
    const int shortRun = summary("--seconds 30")["objects"].get<int>();
    const int longRun = summary("--seconds 600")["objects"].get<int>();
    // A few effects may be in flight at either moment; growth would be hundreds by now.
    EXPECT_LE(longRun, shortRun + 10);
    EXPECT_GE(longRun, shortRun - 10);
}

TEST_F(HeadlessRun, ScriptQuitStopsTheRun) {
    std::ofstream(dir / "s.txt") << "# stop early\n2.5 quit\n";
    const nlohmann::json s = summary("--seconds 60 --script " + (dir / "s.txt").string());
    EXPECT_NEAR(s["game_seconds"].get<double>(), 2.5, 0.02);
}

TEST_F(HeadlessRun, BadInputEndsWithStatusTwoAndSaysWhat) {
    struct {
        std::string script;  // empty: no script
        std::string args;
        std::string mentions;
    } cases[] = {
        {"", "--bogus", "--bogus"},
        {"", "--seconds -3", "--seconds"},
        {"", "--frame-time 0", "--frame-time"},
        {"", "--fullscreen --windowed", "--windowed"},
        {"", "--ui-scale 4", "--ui-scale"},
        {"", "--ui-scale nan", "--ui-scale"},
        {"", "--window-size 540", "--window-size"},
        {"", "--window-size 100x960", "--window-size"},
        {"", "--window-size 540x960x2", "--window-size"},
        {"", "--window-size -540x960", "--window-size"},
        {"1 tap\n", "", "line 1"},
        {"1 quit\n0.5 quit\n", "", "line 2"},
        {"# fine\n\n3 ads maybe\n", "", "line 3"},
        {"x click A/B\n", "", "line 1"},
    };
    for (const auto& c : cases) {
        std::string args = "--headless " + data() + " " + c.args;
        if (!c.script.empty()) {
            std::ofstream(dir / "bad.txt") << c.script;
            args += " --script " + (dir / "bad.txt").string();
        }
        RunResult r = run(args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
}

TEST_F(HeadlessRun, ListObjectsPrintsEveryPath) {
    RunResult r = run(data() + " --list-objects");
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* path : {"Factory/Assembly1\n", "Factory/Assembly4/Pizzas\n", "Factory/Hub\n",
                             "Templates/Pizza/Box/Lid\n"}) {
        EXPECT_NE(r.out.find(path), std::string::npos) << path;
    }
}

TEST_F(HeadlessRun, ABrokenSceneIsNamedNotCrashedOn) {
    std::ofstream(dir / "scene.json")
        << R"({"objects":[{"name":"A","components":[{"type":"NoSuchThing"}]}]})";
    RunResult r =
        run("--headless " + data() + " --seconds 1 --scene " + (dir / "scene.json").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("object 'A'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("NoSuchThing"), std::string::npos) << r.out;
}

TEST_F(HeadlessRun, ProgressSurvivesARestartAndResetClearsIt) {
    {
        RunResult r = run("--headless " + data() + " --seconds 1");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3"));
    ASSERT_TRUE(std::filesystem::exists(dir / "log.txt"));
    // A fresh install has nothing unlocked: every station waits for its button.
    EXPECT_FALSE(summary("--seconds 1")["prefs"].contains("Assembly1Dough"));

    // The dough station started once, then upgraded twice, as a previous session left it: the
    // restore switches it on at its saved speed, serving every pizza instead of every third.
    store({{"Assembly1Dough", 3}, {"Assembly1DoughUnlocked", 1}});
    const int everyThird =
        summary("--seconds 60")["counters"]["stations"]["Factory/Assembly1/Dough"].get<int>();
    store({{"Assembly1Dough", 1}});
    const nlohmann::json fast = summary("--seconds 60");
    EXPECT_EQ(fast["prefs"]["Assembly1Dough"], 1);
    const int everyOne = fast["counters"]["stations"]["Factory/Assembly1/Dough"].get<int>();
    EXPECT_GT(everyThird, 5);
    EXPECT_NEAR(everyOne, 3 * everyThird, 0.2 * everyOne);

    const nlohmann::json s = summary("--seconds 1 --reset");
    EXPECT_FALSE(s["prefs"].contains("Assembly1Dough")) << s["prefs"].dump();
    EXPECT_FALSE(s["prefs"].contains("Assembly1DoughUnlocked"));
}

// The ledger stores its balance when the game scene ends; quitting ends it too. A stored 40 is
// topped up to the scene's starting coins, and nothing else changes in the first half second.
TEST_F(HeadlessRun, TheBalanceIsStoredAtQuit) {
    {
        RunResult r = run("--headless " + data() + " --seconds 0.1");
        ASSERT_EQ(r.status, 0) << r.out;
    }
    const auto seed = [&] {
        eng::PreferenceStore store(dir / "prefs.sqlite3");
        store.SetDouble("CoinManager", 40.0);
        store.Flush();
    };
    // The game scene comes after the start scene's loading bar, within a second.
    for (const std::string& how :
         std::vector<std::string>{"--seconds 1.5", "--script " + script("1.5 quit\n")}) {
        SCOPED_TRACE(how);
        seed();
        const nlohmann::json s = summary(how);
        EXPECT_EQ(s["coins"], kStartingCoins);
        EXPECT_EQ(s["prefs"]["CoinManager"], kStartingCoins);
        eng::PreferenceStore store(dir / "prefs.sqlite3");
        EXPECT_EQ(store.GetDouble("CoinManager", 0.0), kStartingCoins);
    }
}

}  // namespace
