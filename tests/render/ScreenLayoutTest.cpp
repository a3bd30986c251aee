// The real game in its window, read through the summary's screen rectangles: in each window
// shape, from a new factory to four full lines, no two in-world badges or their prices and
// captions overlap, none sticks out of the window, nor does a line's sign; a shown panel holds its
// own controls and hides the world's labels; the centre of a badge, tapped in the window, buys that
// badge and nothing else.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/prefs/PreferenceStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifdef SLICEWORK_BINARY
namespace {

namespace fs = std::filesystem;

struct Rect {
    std::string path, kind;
    float x = 0, y = 0, w = 0, h = 0;
    bool modal = false;
    bool overlaps(const Rect& o) const {
        constexpr float kSlack = 0.5f;  // shared edges
        return x < o.x + o.w - kSlack && o.x < x + w - kSlack && y < o.y + o.h - kSlack &&
               o.y < y + h - kSlack;
    }
    bool inside(const Rect& o) const {
        return x >= o.x - 0.5f && y >= o.y - 0.5f && x + w <= o.x + o.w + 0.5f &&
               y + h <= o.y + o.h + 0.5f;
    }
};

fs::path freshDir() {
    std::random_device rd;
    const auto dir = fs::temp_directory_path() / ("slicework-layout-" + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

// Every machine of the first `lines` lines bought, with coins for anything.
void preset(const fs::path& dir, int lines) {
    eng::PreferenceStore prefs(dir / "prefs.sqlite3");
    for (int n = 1; n <= lines; ++n) {
        const std::string line = "Assembly" + std::to_string(n);
        for (const char* k :
             {"Dough", "Rolling", "Press", "Sauce", "Topping", "Bake", "PizzaTable"}) {
            prefs.SetInt(line + k, 3);
            prefs.SetInt(line + k + "Unlocked", 1);
        }
        if (n > 1) prefs.SetInt(line + "Unlocked", 1);
    }
    prefs.SetFloat("CoinManager", 2.5696e9f);  // "$2569.6M": a long balance
    prefs.Flush();
}

nlohmann::json run(const fs::path& dir, const std::string& size, const std::string& script,
                   double seconds, const std::string& extra = "") {
    const auto file = dir / "script.txt";
    std::ofstream(file) << script;
    const auto summary = dir / "summary.json";
    const std::string cmd = std::string(SLICEWORK_BINARY) + " --window-size " + size +
                            " --seconds " + std::to_string(seconds) + " --data-dir " +
                            dir.string() + " --script " + file.string() + " --summary " +
                            summary.string() + extra + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(summary);
    return nlohmann::json::parse(in, nullptr, false);
}

// One run of the game over the first `lines` lines bought.
struct Job {
    std::string size, script, extra;
    int lines = 4;
};

// Each job's rectangles, in the jobs' order: the runs go a few at a time, each in its own
// window and data folder, as they take seconds each and a core or two.
std::vector<nlohmann::json> runEach(const std::vector<Job>& jobs) {
    constexpr std::size_t kAtOnce = 4;
    std::vector<nlohmann::json> out(jobs.size());
    for (std::size_t first = 0; first < jobs.size(); first += kAtOnce) {
        std::vector<std::future<void>> running;
        for (std::size_t i = first; i < std::min(jobs.size(), first + kAtOnce); ++i) {
            running.push_back(std::async(std::launch::async, [&, i] {
                const auto dir = freshDir();
                preset(dir, jobs[i].lines);
                out[i] = run(dir, jobs[i].size, jobs[i].script, 3.0, jobs[i].extra);
                fs::remove_all(dir);
            }));
        }
        for (auto& r : running) r.get();
    }
    return out;
}

std::vector<Rect> rects(const nlohmann::json& summary) {
    std::vector<Rect> out;
    if (!summary.is_object() || !summary.contains("screen_rects")) return out;
    for (const auto& e : summary["screen_rects"]) {
        const auto& r = e["rect"];
        out.push_back(Rect{e["path"], e["kind"], r[0], r[1], r[2], r[3], e.value("modal", false)});
    }
    return out;
}

// A badge, its price or caption, a first-run hint's text or the hub's count of boxes: each must
// read on its own.
bool isBadgePart(const Rect& r) {
    if (r.path.starts_with("Onboarding/")) return r.kind == "label";
    if (r.path.starts_with("Factory/Hub/"))
        return r.kind == "label" && r.path.ends_with("/Capacity");
    if (r.path.find("/Buttons/") == std::string::npos) return false;
    if (r.kind == "badge") return r.path.find("VideoIcon") == std::string::npos;
    return r.kind == "label" && (r.path.ends_with("/Price") || r.path.ends_with("/Caption"));
}

bool within(const std::string& child, const std::string& parent) {
    return child == parent || child.starts_with(parent + "/");
}

struct Case {
    const char* size;
    int lines;
};

}  // namespace

TEST(ScreenLayout, BadgesAndPricesKeepApartAndOnScreenInEveryWindowShape) {
    const std::vector<Case> cases{{"540x960", 0},  {"540x960", 1},  {"540x960", 4}, {"360x640", 4},
                                  {"1280x720", 1}, {"1280x720", 4}, {"900x600", 4}, {"1200x500", 1},
                                  {"1200x500", 4}, {"1920x1080", 4}};
    std::vector<Job> jobs;
    for (const Case& c : cases) jobs.push_back({c.size, "", "", c.lines});
    const std::vector<nlohmann::json> summaries = runEach(jobs);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::string(c.size) + ", full lines " + std::to_string(c.lines));
        const auto all = rects(summaries[k]);
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(c.size, "%dx%d", &w, &h), 2);
        const Rect screen{"", "", 0, 0, float(w), float(h)};
        std::vector<Rect> badges, signs, hud;
        for (const Rect& r : all) {
            if (isBadgePart(r) && r.overlaps(screen)) badges.push_back(r);
            // The screen's own buttons and bars, but what comes and goes over everything: the
            // boosters and the achievement notice.
            if (r.kind == "rect" && !r.modal && !r.path.starts_with("Rewards/Boosters/") &&
                r.path != "UI/AchievementToast")
                hud.push_back(r);
            // A line's sign near the edge is read whole or not at all, never cut by it.
            if (r.path.starts_with("Factory/LineSigns/") && r.kind == "label") {
                EXPECT_TRUE(r.inside(screen)) << r.path << " is cut by the window's edge";
                for (const Rect& s : signs)
                    EXPECT_FALSE(r.overlaps(s)) << r.path << " over " << s.path;
                signs.push_back(r);
            }
        }
        ASSERT_GE(badges.size(), 2u);
        for (std::size_t i = 0; i < badges.size(); ++i) {
            EXPECT_TRUE(badges[i].inside(screen)) << badges[i].path << " leaves the window";
            for (const Rect& h : hud)
                EXPECT_FALSE(badges[i].overlaps(h)) << badges[i].path << " under " << h.path;
            for (std::size_t j = i + 1; j < badges.size(); ++j) {
                const Rect &a = badges[i], &b = badges[j];
                if (within(a.path, b.path) || within(b.path, a.path)) continue;
                EXPECT_FALSE(a.overlaps(b))
                    << a.path << " (" << a.kind << ") over " << b.path << " (" << b.kind << ")";
            }
        }
    }
}

// Each panel opened over the full factory: its controls and texts inside it, a button's text
// inside its button, the title clear of the close cross and of the panel's top, no label of the
// world left showing, every modal entry after (over) the rest. The panels seen less often are tried
// in the smallest and the shortest window.
TEST(ScreenLayout, AShownPanelHoldsItsControlsAndHidesTheWorldsLabels) {
    struct Panel {
        std::string script;
        const char* panel;
        bool everyShape = true;
    };
    const std::string menu = "2 click Menus/MenuButton\n2.5 click Menus/PauseMenu/";
    const std::vector<Panel> panels{
        {"2 click Menus/MenuButton\n", "Menus/PauseMenu"},
        {menu + "Settings\n", "Menus/SettingsPanel"},
        {menu + "Statistics\n", "Menus/StatisticsPanel"},
        {menu + "Achievements\n", "Menus/AchievementsPanel", false},
        {menu + "Franchise\n", "Menus/FranchisePanel", false},
        {menu + "Settings\n2.8 click Menus/SettingsPanel/Reset\n", "Menus/SettingsPanel", false},
        {"2 click UI/DeliveryMenuButton\n", "UI/DeliveryMenu", false}};
    std::vector<Job> jobs;
    std::vector<const Panel*> shownPanel;
    for (const std::string size : {"540x960", "1280x720", "1200x500", "360x640"}) {
        for (const Panel& p : panels) {
            if (!p.everyShape && size != "1200x500" && size != "360x640") continue;
            jobs.push_back({size, p.script, ""});
            shownPanel.push_back(&p);
        }
    }
    const std::vector<nlohmann::json> summaries = runEach(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Panel& p = *shownPanel[i];
        SCOPED_TRACE(jobs[i].size + " " + p.script);
        const auto all = rects(summaries[i]);
        const Rect *panel = nullptr, *title = nullptr;
        std::map<std::string, const Rect*> buttons;
        for (const Rect& r : all) {
            if (r.path == p.panel) panel = &r;
            if (r.kind == "rect") buttons[r.path] = &r;
            if (r.kind == "label" && r.path == std::string(p.panel) + "/Title") title = &r;
        }
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->modal);
        if (const auto close = buttons.find(std::string(p.panel) + "/Close");
            title && close != buttons.end()) {
            EXPECT_FALSE(title->overlaps(*close->second)) << "the title runs under the close cross";
        }
        if (title) {
            EXPECT_GE(title->y - panel->y, 0.25f * title->h) << "the title crowds the panel's top";
        }
        for (const Rect& r : all) {
            if (within(r.path, p.panel)) {
                EXPECT_TRUE(r.modal) << r.path;
                EXPECT_TRUE(r.inside(*panel)) << r.path << " sticks out of its panel";
                const auto button = buttons.find(r.path.substr(0, r.path.rfind('/')));
                if (r.kind == "label" && button != buttons.end() && button->second != panel) {
                    EXPECT_TRUE(r.inside(*button->second)) << r.path << " overflows its button";
                }
            }
            EXPECT_FALSE(r.kind == "label" && r.path.starts_with("Factory/"))
                << r.path << " reads through the panel";
        }
    }
}

bool inWorld(const Rect& r) {
    return r.kind == "badge" || r.path.starts_with("Factory/");
}

// The screen's own buttons and texts, with the menu open over the full factory, in each window
// shape and UI scale: every text readable (prices larger), nothing off the window, and the
// balance clear of the Menu button even when it is long.
TEST(ScreenLayout, TextReadsAndTheScreenUiStaysInsideInEveryShapeAndScale) {
    struct Shape {
        const char* size;
        const char* scale;
    };
    std::map<std::string, float> menuHeight;  // the HUD's size at 540 x 960, by UI scale
    std::vector<Job> jobs;
    std::vector<Shape> shapes;
    for (const Shape s :
         {Shape{"540x960", "1"}, Shape{"360x640", "1"}, Shape{"1280x720", "1"},
          Shape{"900x600", "1"}, Shape{"1200x500", "1"}, Shape{"1920x1080", "1"},
          Shape{"540x960", "0.75"}, Shape{"540x960", "2"}, Shape{"1200x500", "2"}}) {
        for (const char* script : {"", "2 click Menus/MenuButton\n"}) {
            jobs.push_back({s.size, script, std::string(" --ui-scale ") + s.scale});
            shapes.push_back(s);
        }
    }
    const std::vector<nlohmann::json> summaries = runEach(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Shape s = shapes[i];
        SCOPED_TRACE(std::string(s.size) + " at UI scale " + s.scale +
                     (jobs[i].script.empty() ? "" : ", menu"));
        const auto all = rects(summaries[i]);
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(s.size, "%dx%d", &w, &h), 2);
        const Rect screen{"", "", 0, 0, float(w), float(h)};
        const Rect *menu = nullptr, *balance = nullptr;
        for (const Rect& r : all) {
            if (r.path == "Menus/MenuButton" && r.kind == "rect") menu = &r;
            if (r.path == "UI/Coins" && r.kind == "label") balance = &r;
            if (r.kind == "label") {
                const float least = r.path.ends_with("/Price") ? 16.0f : 12.0f;
                EXPECT_GE(r.h, least - 0.5f) << r.path << " is too small to read";
            }
            if (inWorld(r)) continue;
            EXPECT_TRUE(r.inside(screen)) << r.path << " (" << r.kind << ") leaves the window";
        }
        // A button's or bar's own texts keep within its sides, where the smallest text size
        // makes them wider than the canvas drew them.
        for (const Rect& label : all) {
            if (label.kind != "label" || inWorld(label)) continue;
            for (const Rect& box : all) {
                if (box.kind != "rect" || box.path == label.path || !within(label.path, box.path))
                    continue;
                EXPECT_TRUE(label.x >= box.x - 0.5f && label.x + label.w <= box.x + box.w + 0.5f)
                    << label.path << " runs past the sides of " << box.path << " (" << label.x
                    << ".." << label.x + label.w << " in " << box.x << ".." << box.x + box.w << ")";
            }
        }
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(balance, nullptr);
        EXPECT_GE(balance->x, menu->x + menu->w) << "the balance runs into the Menu button";
        if (std::string(s.size) == "540x960") menuHeight[s.scale] = menu->h;
    }
    EXPECT_LT(menuHeight["0.75"], menuHeight["1"]);
    EXPECT_LT(menuHeight["1"], menuHeight["2"]);
}

// The centre of each of a few badges over the full factory, tapped in the window: that badge's
// level goes up and no other's. A line's speed level slows each of its five served stations a
// step with it (their stored levels change, the line's own key is new).
TEST(ScreenLayout, ATapOnABadgesCentreBuysThatBadgeAlone) {
    const auto dir = freshDir();
    preset(dir, 4);
    const auto before = run(dir, "540x960", "", 3.0);
    const auto shown = rects(before);
    std::vector<Rect> badges;
    for (const Rect& r : shown)
        if (r.kind == "badge" && r.path.ends_with("Upgrade") && r.x >= 0 && r.y >= 0 &&
            r.x + r.w <= 540 && r.y + r.h <= 960)
            badges.push_back(r);
    ASSERT_GE(badges.size(), 10u);
    // The far ones crowd most: the last of the list are the farthest drawn.
    for (const std::size_t i : {std::size_t(0), badges.size() / 2, badges.size() - 1}) {
        const Rect& b = badges[i];
        SCOPED_TRACE(b.path);
        const auto again = freshDir();
        preset(again, 4);
        std::ostringstream tap;
        tap << "2 tap-screen " << int(b.x + b.w / 2) << " " << int(b.y + b.h / 2) << "\n";
        const auto after = run(again, "540x960", tap.str(), 3.0);
        const bool lineSpeed = b.path.ends_with("/SpeedUpgrade");
        const std::string line = b.path.substr(8, b.path.find('/', 8) - 8);  // "AssemblyN"
        int changed = 0;
        std::string which;
        for (const auto& [key, value] : after["prefs"].items()) {
            if (!before["prefs"].contains(key) || before["prefs"][key] == value) continue;
            if (key.starts_with("Stats") || key.find("Time") != std::string::npos ||
                key == "CoinManager")
                continue;
            if (lineSpeed && !key.starts_with(line)) which += "(other line) ";
            ++changed;
            which += key + " ";
        }
        EXPECT_EQ(changed, lineSpeed ? 5 : 1) << which;
        EXPECT_EQ(which.find("(other line)"), std::string::npos) << which;
        fs::remove_all(again);
    }
    fs::remove_all(dir);
}
#endif
