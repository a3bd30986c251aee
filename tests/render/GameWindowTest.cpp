// The real game in its window under Xvfb: ten seconds of play, then a look at the last frame.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <nlohmann/json.hpp>

#include "engine/prefs/PreferenceStore.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#ifdef SLICEWORK_BINARY
namespace {

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    int grey(int x, int y) const {
        const unsigned char* p = px.data() + 3 * (static_cast<std::size_t>(y) * w + x);
        return p[0] + p[1] + p[2];
    }
};

// Runs the game in its window on a fresh data folder with `script` and returns its last frame;
// `summary`, when given, receives the run's summary file.
Shot play(const std::string& name, const std::string& script, double seconds,
          std::filesystem::path* summary = nullptr) {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("slicework-window-" + name + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "script.txt") << script; }
    const auto shot = dir / "shot.png";
    std::string cmd = std::string(SLICEWORK_BINARY) + " --seconds " + std::to_string(seconds) +
                      " --data-dir " + dir.string() + " --script " + (dir / "script.txt").string() +
                      " --screenshot " + shot.string();
    if (summary) {
        *summary = dir / "summary.json";
        cmd += " --summary " + summary->string();
    }
    EXPECT_EQ(std::system((cmd + " 2>/dev/null").c_str()), 0) << cmd;
    Shot out;
    int n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &out.w, &out.h, &n, 3);
    if (px) {
        out.px.assign(px, px + static_cast<std::size_t>(out.w) * out.h * 3);
        stbi_image_free(px);
    }
    return out;
}

// Mean absolute difference of a band of rows when `b` is read `shift` pixels to the right.
double bandDifference(const Shot& a, const Shot& b, int top, int bottom, int shift) {
    double sum = 0;
    long n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = std::max(0, -shift); x < std::min(a.w, a.w - shift); ++x) {
            sum += std::abs(a.grey(x + shift, y) - b.grey(x, y));
            ++n;
        }
    }
    return n ? sum / n : 1e9;
}

}  // namespace

// A drag to the left slides the factory to the left under the finger: the frame after the drag
// is the frame before it, moved left.
TEST(GameWindow, ADragSlidesTheView) {
    // Frames under llvmpipe take 40 ms or more: the 30 frames of the drag end well before 5 s.
    const Shot before = play("still", "", 5.0);
    const Shot after = play("dragged", "2 drag -300 30\n", 5.0);
    ASSERT_EQ(before.w, 540);
    ASSERT_EQ(after.w, 540);
    // Rows of the belts between the top bar and the swipe hint.
    const int top = 200, bottom = 330;
    int best = 0;
    double bestDiff = 1e9;
    for (int shift = 0; shift <= 260; shift += 2) {
        const double d = bandDifference(before, after, top, bottom, shift);
        if (d < bestDiff) {
            bestDiff = d;
            best = shift;
        }
    }
    const double still = bandDifference(before, after, top, bottom, 0);
    // 300 px on "Mouse X" is 0.3 of the 76-unit track, 22.8 world units: 66 to 80 px at these
    // rows (nearer rows move more).
    EXPECT_GE(best, 62);
    EXPECT_LE(best, 84);
    EXPECT_LT(bestDiff, 0.4 * still) << "shift " << best;
}

// The delivery menu's close control, pressed where it is drawn, closes it.
TEST(GameWindow, TheMenusCloseControlClosesIt) {
    std::filesystem::path summary;
    play("menu", "2 click UI/DeliveryMenuButton\n", 3.0, &summary);
    nlohmann::json open = nlohmann::json::parse(std::ifstream(summary));
    EXPECT_TRUE(open["buttons"]["UI/DeliveryMenu/Close"]["active"].get<bool>());
    // The control's centre in screenshot pixels: x 0.9 of 540, y 0.81 of 960 up from the bottom.
    play("menu-closed", "2 click UI/DeliveryMenuButton\n2.5 tap-screen 486 182\n", 3.0, &summary);
    nlohmann::json closed = nlohmann::json::parse(std::ifstream(summary));
    EXPECT_FALSE(closed["buttons"]["UI/DeliveryMenu/Close"]["active"].get<bool>());
    EXPECT_TRUE(closed["buttons"]["UI/DeliveryMenuButton"]["active"].get<bool>());
}

TEST(GameWindow, TenSecondsShowBeltsAndPizzas) {
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("slicework-window-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const auto shot = dir / "shot.png";
    const std::string cmd = std::string(SLICEWORK_BINARY) + " --seconds 10 --data-dir " +
                            dir.string() + " --screenshot " + shot.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    std::set<int> colours;
    int dark = 0, light = 0;  // belt rubber and pizza trays
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = px + 3 * i;
        colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        const int sum = p[0] + p[1] + p[2];
        if (sum < 200) ++dark;
        if (p[0] > 170 && p[1] > 170 && p[2] > 170 && std::abs(p[0] - p[2]) < 20) ++light;
    }
    stbi_image_free(px);
    EXPECT_GT(colours.size(), 100u);  // a blank frame has one or two
    EXPECT_GT(dark, w * h / 50);      // four belts
    EXPECT_GT(light, w * h / 200);    // the floor and the pizzas on line 1
    std::filesystem::remove_all(dir);
}

// A point read off a screenshot, given to tap-screen, presses the button drawn there: the sound
// switch at the top right, found by its blue in the top fifth of the picture.
TEST(GameWindow, TapScreenAtAPointOfTheScreenshotPressesTheButtonThere) {
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("slicework-window-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string game =
        std::string(SLICEWORK_BINARY) + " --seconds 3 --data-dir " + dir.string();
    const auto shot = dir / "shot.png";
    ASSERT_EQ(std::system((game + " --screenshot " + shot.string() + " 2>/dev/null").c_str()), 0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h / 5; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + 3 * (y * w + x);
            if (std::abs(p[0] - 56) < 8 && std::abs(p[1] - 128) < 8 && std::abs(p[2] - 199) < 8) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                y1 = std::max(y1, y);
            }
        }
    }
    stbi_image_free(px);
    ASSERT_GT(x1 - x0, 30) << "no sound switch in the screenshot";
    ASSERT_GT(y1 - y0, 20);
    const auto script = dir / "tap.txt";
    // After the loading bar: the game scene is in well before 2 s.
    std::ofstream(script) << "2 tap-screen " << (x0 + x1) / 2 << " " << (y0 + y1) / 2 << "\n";
    const auto summaryFile = dir / "summary.json";
    ASSERT_EQ(std::system((game + " --script " + script.string() + " --summary " +
                           summaryFile.string() + " 2>/dev/null")
                              .c_str()),
              0);
    std::ifstream in(summaryFile);
    const nlohmann::json summary = nlohmann::json::parse(in);
    EXPECT_EQ(summary["buttons"]["UI/SoundOn"]["active"], false);
    EXPECT_EQ(summary["buttons"]["UI/SoundOff"]["active"], true);
    std::filesystem::remove_all(dir);
}

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    explicit Picture(const std::filesystem::path& file) {
        int n = 0;
        unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (px) rgb.assign(px, px + 3 * w * h);
        stbi_image_free(px);
    }
    const unsigned char* at(int x, int y) const { return &rgb[3 * (y * w + x)]; }
};

}  // namespace

// A fresh install shows one thing in green: the dough station's unlock button. A click where
// it is drawn buys the station, which then stands there.
TEST(GameWindow, AClickOnTheDrawnUnlockButtonBuildsTheMachine) {
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("slicework-window-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string game = std::string(SLICEWORK_BINARY) + " --data-dir " + dir.string();
    const auto before = dir / "before.png";
    ASSERT_EQ(std::system(
                  (game + " --seconds 2 --screenshot " + before.string() + " 2>/dev/null").c_str()),
              0);
    const Picture a(before);
    ASSERT_FALSE(a.rgb.empty());
    int x0 = a.w, x1 = -1, y0 = a.h, y1 = -1;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            const unsigned char* p = a.at(x, y);
            if (p[1] > 120 && p[1] - p[0] > 60 && p[1] - p[2] > 50) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                y1 = std::max(y1, y);
            }
        }
    }
    ASSERT_GT(x1 - x0, 8) << "no unlock button in the screenshot";
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const auto script = dir / "tap.txt";
    // After the loading bar: the game scene is in well before 2 s.
    std::ofstream(script) << "2 tap-screen " << cx << " " << cy << "\n";
    const auto after = dir / "after.png";
    const auto summaryFile = dir / "summary.json";
    ASSERT_EQ(
        std::system((game + " --seconds 4 --script " + script.string() + " --summary " +
                     summaryFile.string() + " --screenshot " + after.string() + " 2>/dev/null")
                        .c_str()),
        0);
    std::ifstream in(summaryFile);
    const nlohmann::json summary = nlohmann::json::parse(in);
    EXPECT_EQ(summary["prefs"]["Assembly1DoughUnlocked"], 1);
    EXPECT_EQ(summary["buttons"]["Factory/Assembly1/Buttons/DoughUnlock"]["active"], false);
    // Where the button stood, the picture changed: the station and its upgrade button.
    const Picture b(after);
    ASSERT_EQ(b.w, a.w);
    int changed = 0, area = 0;
    for (int y = std::max(0, cy - 40); y < std::min(a.h, cy + 60); ++y) {
        for (int x = std::max(0, cx - 40); x < std::min(a.w, cx + 40); ++x) {
            ++area;
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
        }
    }
    EXPECT_GT(changed, area / 10);
    std::filesystem::remove_all(dir);
}

// The stored window settings open the window; --windowed and --fullscreen win for their run
// without being stored. The picture's size tells the window's: Xvfb's screen is 1280 x 1024.
TEST(GameWindow, StoredDisplaySettingsAndTheOptionsThatWinForOneRun) {
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("slicework-window-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    {
        eng::PreferenceStore prefs(dir / "prefs.sqlite3");
        prefs.SetInt("SettingsWindowWidth", 600);
        prefs.SetInt("SettingsWindowHeight", 700);
        prefs.SetInt("SettingsFullscreen", 1);
    }
    const auto shot = dir / "shot.png";
    auto sizeOf = [&](const std::string& args) {
        const std::string cmd = std::string(SLICEWORK_BINARY) + " --seconds 1 --data-dir " +
                                dir.string() + " --screenshot " + shot.string() + " " + args +
                                " 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        int w = 0, h = 0, n = 0;
        EXPECT_EQ(stbi_info(shot.c_str(), &w, &h, &n), 1);
        return std::pair{w, h};
    };
    auto stored = [&](const char* key) {
        eng::PreferenceStore prefs(dir / "prefs.sqlite3");
        return prefs.GetInt(key, -1);
    };
    EXPECT_EQ(sizeOf(""), (std::pair{1280, 1024}));
    EXPECT_EQ(sizeOf("--windowed"), (std::pair{600, 700}));
    EXPECT_EQ(stored("SettingsFullscreen"), 1) << "an option is for its run only";
    {
        eng::PreferenceStore prefs(dir / "prefs.sqlite3");
        prefs.SetInt("SettingsFullscreen", 0);
    }
    EXPECT_EQ(sizeOf(""), (std::pair{600, 700}));
    EXPECT_EQ(sizeOf("--fullscreen"), (std::pair{1280, 1024}));
    EXPECT_EQ(stored("SettingsFullscreen"), 0);
    EXPECT_EQ(stored("SettingsWindowWidth"), 600) << "the window's size is kept";
    std::filesystem::remove_all(dir);
}
#endif
