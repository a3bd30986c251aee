// What a desktop player keeps beyond the factory: statistics over runs, backups of the store.
#include "e2e/BinaryRun.h"

namespace {

using DesktopRun = e2e::BinaryRun;
namespace fs = std::filesystem;

double num(const nlohmann::json& j) {
    return j.get<double>();
}

// What a first start tops the balance up to: the scene's value.
double startingCoins() {
    std::ifstream in(std::string(SLICEWORK_ASSETS_DIR) + "/scenes/game.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    for (const auto& o : scene["objects"])
        if (o["name"] == "Managers")
            for (const auto& c : o["components"])
                if (c["type"] == "CoinManager") return c["StartingCoin"].get<double>();
    return -1.0;
}

TEST_F(DesktopRun, StatisticsFollowTheRunCountersAndAddUpOverRuns) {
    unlockLine(1);
    // Spend some: the delivery panel's first boy speed step once coins allow.
    const std::string buy =
        script("299 click UI/DeliveryMenuButton\n300 click UI/DeliveryMenu/BoySpeed/Buy\n");
    const nlohmann::json first = summary("--seconds 320 --script " + buy);
    const auto& c = first["counters"];
    const auto& st = first["statistics"];
    ASSERT_GT(c["boxes_landed"].get<int>(), 50);
    ASSERT_GT(c["deliveries"].get<int>(), 5);
    EXPECT_DOUBLE_EQ(num(st["coins_earned"]), num(c["coins_credited"]));
    EXPECT_DOUBLE_EQ(num(st["coins_spent"]), num(c["coins_spent"]));
    EXPECT_GT(num(st["coins_spent"]), 0.0);
    EXPECT_EQ(st["deliveries"], c["deliveries"]);
    const auto& made = st["pizzas_made"];
    EXPECT_EQ(made["Round"].get<int>() + made["Square"].get<int>() + made["Heart"].get<int>() +
                  made["Star"].get<int>(),
              c["boxes_landed"].get<int>());
    // Each load is at least one box; the boy's loads hold every box delivered.
    EXPECT_GE(st["boxes_delivered"].get<int>(), st["deliveries"].get<int>());
    EXPECT_LE(st["boxes_delivered"].get<int>(), c["boxes_landed"].get<int>());
    // Play time runs with the game scene, after the loading bar.
    EXPECT_LE(num(st["play_seconds"]), 320.0);
    EXPECT_GT(num(st["play_seconds"]), 318.0);
    EXPECT_GT(num(st["best_revenue_per_sec"]), 0.0);
    EXPECT_GE(num(st["best_revenue_per_sec"]), num(first["revenue_per_sec"]));
    EXPECT_EQ(st["videos_watched"], 0);
    EXPECT_EQ(num(st["time_away_paid_seconds"]), 0.0);

    // The next run adds its own counters to what the first one stored.
    const nlohmann::json second = summary("--seconds 100");
    const auto& c2 = second["counters"];
    const auto& st2 = second["statistics"];
    const double earnedBefore = num(first["prefs"]["StatsCoinsEarned"]);
    EXPECT_GE(earnedBefore, num(st["coins_earned"]));  // landings after the summary, at the end
    EXPECT_NEAR(num(st2["coins_earned"]), earnedBefore + num(c2["coins_credited"]), 1e-6);
    EXPECT_EQ(
        st2["deliveries"].get<int>(),
        static_cast<int>(num(first["prefs"]["StatsDeliveries"])) + c2["deliveries"].get<int>());
    const double before = num(first["prefs"]["StatsPlaySeconds"]);
    EXPECT_LE(num(st2["play_seconds"]), before + 100.0);
    EXPECT_GT(num(st2["play_seconds"]), before + 98.0);
    EXPECT_DOUBLE_EQ(num(st2["coins_spent"]), num(st["coins_spent"]));
    EXPECT_EQ(second["counters"]["errors_logged"], 0);
}

TEST_F(DesktopRun, TimeAwayPaidForIsTheClaimedClosedTime) {
    summary("--seconds 8");
    // Two hours closed (the clock moved on), the offer claimed.
    const nlohmann::json s = summary("--seconds 8 --clock-shift 7200 --script " +
                                     script("4 click Rewards/RestartReward/Claim\n"));
    const double paid = num(s["statistics"]["time_away_paid_seconds"]);
    EXPECT_TRUE(paid == 119 * 60.0 || paid == 120 * 60.0) << paid;
    EXPECT_GT(num(s["statistics"]["coins_earned"]), 0.0);
    // Declined (not claimed): nothing more is counted.
    const nlohmann::json again = summary("--seconds 8 --clock-shift 14400");
    EXPECT_DOUBLE_EQ(num(again["statistics"]["time_away_paid_seconds"]), paid);
}

TEST_F(DesktopRun, ADamagedStoreComesBackFromItsNewestBackup) {
    unlockLine(1);
    const nlohmann::json kept = summary("--seconds 60");  // backup 1: line 1 only
    const double coins = num(kept["prefs"]["CoinManager"]);
    ASSERT_GT(coins, startingCoins());
    summary("--seconds 0.1");  // backup 2: the store after a minute of play
    ASSERT_TRUE(fs::exists(dir / "backups" / "prefs-2.sqlite3"));
    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(dir / (std::string("prefs.sqlite3") + suffix));
    std::ofstream(dir / "prefs.sqlite3", std::ios::trunc | std::ios::binary) << "not a store";

    const auto file = dir / "summary.json";
    const e2e::RunResult r =
        e2e::run("--headless " + data() + " --seconds 1 --summary " + file.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("restored the backup " + (dir / "backups" / "prefs-2.sqlite3").string()),
              std::string::npos)
        << r.out;
    std::ifstream in(file);
    const nlohmann::json s = nlohmann::json::parse(in);
    // The store as the second run left it: its coins and line 1's machines.
    EXPECT_NEAR(num(s["prefs"]["CoinManager"]), coins, 50.0);
    EXPECT_EQ(s["prefs"]["Assembly1DoughUnlocked"], 1);
    // One line only: the restore is an error the player should see in the log.
    EXPECT_EQ(s["counters"]["errors_logged"], 1);
}

TEST_F(DesktopRun, TheSixthStartRemovesTheOldestBackup) {
    for (int i = 0; i < 7; ++i) summary("--seconds 0.1");
    std::vector<std::string> names;
    for (auto& f : fs::directory_iterator(dir / "backups")) names.push_back(f.path().filename());
    std::sort(names.begin(), names.end());
    // The first start had nothing to copy; six copies made, five kept.
    EXPECT_EQ(names,
              (std::vector<std::string>{"prefs-2.sqlite3", "prefs-3.sqlite3", "prefs-4.sqlite3",
                                        "prefs-5.sqlite3", "prefs-6.sqlite3"}));
}

}  // namespace

namespace {

using DesktopRun = e2e::BinaryRun;

TEST_F(DesktopRun, SettingsChosenInThePanelAreKeptForTheNextStart) {
    const nlohmann::json first =
        summary("--seconds 8 --script " + script(R"(3 click Menus/MenuButton
4 click Menus/PauseMenu/Settings
5 click Menus/SettingsPanel/Music
5.5 click Menus/SettingsPanel/FrameRate
6 click Menus/SettingsPanel/FrameRate
6.5 click Menus/SettingsPanel/LowLoad
7 click Menus/SettingsPanel/UiScale
7.5 click Menus/SettingsPanel/Display
)"));
    const auto& p = first["prefs"];
    EXPECT_EQ(p["SettingsMusicOff"], 1);
    EXPECT_EQ(p["SettingsEffectsOff"], 0);
    EXPECT_EQ(p["SettingsFrameCap"], 0);  // 60, 30, then vsync
    EXPECT_EQ(p["SettingsLowLoad"], 1);
    EXPECT_DOUBLE_EQ(p["SettingsUiScale"].get<double>(), 1.25);
    EXPECT_EQ(p["SettingsFullscreen"], 1);
    // The game's own sound control is another setting: untouched.
    EXPECT_EQ(p["bgSound"], 0);
    EXPECT_EQ(p["SFXSound"], 0);

    const nlohmann::json again =
        summary("--seconds 5 --script " + script(R"(3 click Menus/MenuButton
4 click Menus/PauseMenu/Settings
)"));
    const auto& l = again["labels"];
    EXPECT_EQ(l["Menus/SettingsPanel/Music/Label"], "Music: off");
    EXPECT_EQ(l["Menus/SettingsPanel/Effects/Label"], "Effects: on");
    EXPECT_EQ(l["Menus/SettingsPanel/FrameRate/Label"], "Frame rate: vsync");
    EXPECT_EQ(l["Menus/SettingsPanel/LowLoad/Label"], "Low load when unfocused: on");
    EXPECT_EQ(l["Menus/SettingsPanel/UiScale/Label"], "UI scale: 125%");
    EXPECT_EQ(l["Menus/SettingsPanel/Display/Label"], "Display: fullscreen");
    EXPECT_EQ(again["counters"]["errors_logged"], 0);
}

TEST_F(DesktopRun, QuitInThePauseMenuEndsTheRunAndSaves) {
    unlockLine(1);
    const nlohmann::json s =
        summary("--seconds 600 --script " + script(R"(120 click Menus/MenuButton
121 click Menus/PauseMenu/Quit
)"));
    EXPECT_NEAR(s["game_seconds"].get<double>(), 121.0, 0.05);
    // What the scene's end stores is in the file: the balance as the summary saw it.
    eng::PreferenceStore prefs(dir / "prefs.sqlite3");
    EXPECT_NEAR(prefs.GetDouble("CoinManager"), s["coins"].get<double>(), 1e-6);
    EXPECT_GT(prefs.GetDouble("CoinManager"), startingCoins());
    EXPECT_LE(prefs.GetDouble("StatsPlaySeconds"), 121.0);
    EXPECT_GT(prefs.GetDouble("StatsPlaySeconds"), 119.0);
}

TEST_F(DesktopRun, TheFactoryRunsBehindTheMenuUnlessPaused) {
    unlockLine(1);
    // Open for ten seconds, then paused for ten, then closed for three, then open again with the
    // switch as it was left, paused for the last two: eighteen of thirty seconds played.
    const nlohmann::json s = summary("--seconds 30 --script " + script(R"(5 click Menus/MenuButton
15 click Menus/PauseMenu/Pause
25 click Menus/PauseMenu/Resume
28 click Menus/MenuButton
)"));
    EXPECT_NEAR(s["game_seconds"].get<double>(), 18.0, 0.05);
    EXPECT_EQ(s["labels"]["Menus/PauseMenu/Pause/Label"], "Factory: paused");
    EXPECT_EQ(s["buttons"]["Menus/PauseMenu/Resume"]["active"], true);
}

// A real tap on a panel's Back button (below the smaller menu's edge) steps back to the menu,
// as Esc does, instead of counting as a press outside it.
TEST_F(DesktopRun, BackOnAPanelStepsBackToTheMenu) {
    // Each Back's middle in pixels of the 540 x 960 screen (Settings has more rows).
    const std::pair<const char*, int> backs[] = {{"Settings", 845}, {"Statistics", 768}};
    for (const auto& [panel, y] : backs) {
        SCOPED_TRACE(panel);
        const nlohmann::json s =
            summary("--seconds 4 --script " +
                    script(std::string("2 click Menus/MenuButton\n2.5 click Menus/PauseMenu/") +
                           panel + "\n3 tap-screen 270 " + std::to_string(y) + "\n"));
        EXPECT_EQ(s["buttons"]["Menus/PauseMenu/Resume"]["active"], true);
        EXPECT_EQ(s["buttons"][std::string("Menus/") + panel + "Panel/Back"]["active"], false);
    }
}

TEST_F(DesktopRun, ResetProgressAsksFirstAndKeepsSettingsAndStatistics) {
    unlockLine(1);
    const std::string open = "3 click Menus/MenuButton\n4 click Menus/PauseMenu/Settings\n";
    // Asked, then declined: nothing changes.
    const nlohmann::json kept = summary(
        "--seconds 60 --script " +
        script(open +
               "5 click Menus/SettingsPanel/Music\n6 click Menus/SettingsPanel/Reset\n7 click "
               "Menus/SettingsPanel/ResetConfirm/No\n"));
    EXPECT_EQ(kept["prefs"]["Assembly1DoughUnlocked"], 1);
    EXPECT_EQ(kept["buttons"]["Menus/SettingsPanel/Reset"]["active"], true);
    const double played = kept["prefs"]["StatsPlaySeconds"].get<double>();

    // Asked, then confirmed: the factory starts over as on a first start.
    const nlohmann::json reset = summary(
        "--seconds 30 --script " +
        script(
            open +
            "6 click Menus/SettingsPanel/Reset\n7 click Menus/SettingsPanel/ResetConfirm/Yes\n"));
    const auto& p = reset["prefs"];
    EXPECT_FALSE(p.contains("Assembly1DoughUnlocked"));
    EXPECT_NEAR(reset["coins"].get<double>(), startingCoins(), 1e-6);
    EXPECT_EQ(reset["buttons"]["Factory/Assembly1/Buttons/DoughUnlock"]["active"], true);
    EXPECT_EQ(p["SettingsMusicOff"], 1);
    EXPECT_GT(p["StatsPlaySeconds"].get<double>(), played + 25.0);
    EXPECT_EQ(reset["counters"]["errors_logged"], 0);
}

}  // namespace
