// The window client's ways out: every quit signal ends it at the next frame with its save and
// summary, a display that never answers is given up on, and a store that cannot be written is
// shown on screen.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stb_image.h>
#include <sys/socket.h>
#include <sys/un.h>

#include "e2e/GameProcess.h"

#ifdef SLICEWORK_BINARY
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::GameProcess;

class WindowExit : public e2e::BinaryRun {};

TEST_F(WindowExit, EachQuitSignalEndsTheWindowAtTheNextFrameWithItsSaveAndSummary) {
    unlockLine(1);
    for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"},
                                       {SIGINT, "SIGINT"},
                                       {SIGHUP, "SIGHUP"},
                                       {SIGQUIT, "SIGQUIT"}}) {
        SCOPED_TRACE(name);
        const fs::path summary = dir / "summary.json";
        fs::remove(summary);
        GameProcess run(
            {"--data-dir", dir.string(), "--seconds", "120", "--summary", summary.string()},
            dir / "out.txt");
        ASSERT_TRUE(run.WaitForOutput("First frame of the game scene", 60s)) << run.output();
        std::this_thread::sleep_for(500ms);
        run.Signal(signal);
        ASSERT_EQ(run.Wait(30s), 0) << run.output();
        EXPECT_NE(run.output().find(std::string(name) + " received"), std::string::npos);
        std::ifstream in(summary);
        const nlohmann::json s = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(s.is_object()) << run.output();
        EXPECT_LT(s["game_seconds"].get<double>(), 100.0);
        EXPECT_TRUE(s["save"]["saved"].get<bool>());
        eng::PreferenceStore store(dir / "prefs.sqlite3");
        // The play time of the run's last frame is on disk.
        ASSERT_TRUE(s["prefs"].contains("StatsPlaySeconds")) << s["prefs"];
        EXPECT_GT(s["prefs"]["StatsPlaySeconds"].get<double>(), 0.0);
        EXPECT_EQ(store.GetDouble("StatsPlaySeconds"),
                  s["prefs"]["StatsPlaySeconds"].get<double>());
    }
}

// A socket that takes the connection and never answers, as a hung X server would.
class SilentDisplay {
  public:
    SilentDisplay() {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        for (number_ = 4000 + ::getpid() % 1000; number_ < 6000; ++number_) {
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            // The abstract name the X library tries first: nothing is made on disk.
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number_);
            std::memcpy(a.sun_path + 1, name.data(), name.size());
            const socklen_t len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && listen(fd_, 8) == 0) return;
        }
        number_ = -1;
    }
    ~SilentDisplay() { close(fd_); }
    // Appended, not ":" + …: GCC 12's release build warns of an overlap in that (-Wrestrict).
    std::string display() const {
        std::string d(1, ':');
        d += std::to_string(number_);
        return d;
    }
    bool ok() const { return number_ > 0; }

  private:
    int fd_ = -1;
    int number_ = -1;
};

TEST_F(WindowExit, ADisplayThatNeverAnswersIsGivenUpOnAndASignalEndsTheWait) {
    SilentDisplay silent;
    ASSERT_TRUE(silent.ok());
    const std::vector<std::string> env{"DISPLAY=" + silent.display(), "SDL_VIDEODRIVER=x11",
                                       "WAYLAND_DISPLAY"};
    {
        GameProcess run({"--data-dir", dir.string(), "--seconds", "2"}, dir / "out.txt", env);
        ASSERT_TRUE(run.WaitForOutput("sound clips", 30s)) << run.output();
        std::this_thread::sleep_for(300ms);
        run.Signal(SIGTERM);
        EXPECT_EQ(run.Wait(5s), 1) << run.output();
        EXPECT_NE(run.output().find("SIGTERM received while connecting to the display"),
                  std::string::npos)
            << run.output();
    }
    GameProcess run({"--data-dir", dir.string(), "--seconds", "2"}, dir / "out.txt", env);
    EXPECT_EQ(run.Wait(30s), 1) << run.output();
    EXPECT_NE(run.output().find("did not answer within 10 s"), std::string::npos) << run.output();
}

TEST_F(WindowExit, AStoreThatCannotBeWrittenIsShownOnScreen) {
    storeBalance(5000.0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    // Holds the write lock all through the run: reads still work in WAL mode.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const fs::path shot = dir / "shot.png";
    GameProcess run({"--data-dir", dir.string(), "--seconds", "4", "--screenshot", shot.string()},
                    dir / "out.txt");
    EXPECT_EQ(run.Wait(60s), 1) << run.output();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NE(run.output().find("not saved (another program holds the save file)"),
              std::string::npos)
        << run.output();
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    // The notice's red band under the top bar.
    int red = 0;
    const int y = int(h * 0.11f) + 4;
    for (int x = 0; x < w; ++x) {
        const unsigned char* p = px + 3 * (std::size_t(y) * w + x);
        red += p[0] > 120 && p[1] < 60 && p[2] < 60;
    }
    stbi_image_free(px);
    EXPECT_GT(red, w / 4);
}

}  // namespace
#endif
