// One game per data folder, saves that fail out loud, a save at every way out, and nothing
// written through a link the game did not make: the binary against the folder it keeps.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::GameProcess;

// The customary id of "nobody" on Linux, used for both the user and the group.
constexpr uid_t kNobody = 65534;

class DataFolderRun : public e2e::BinaryRun {
  protected:
    // The modes have to be restored before the base class deletes the folder, because entries
    // cannot be removed from a directory without write permission.
    void TearDown() override {
        // Whatever a case made read-only goes back, so the folder can be removed.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != end(it);
             it.increment(ec)) {
            // chmod follows links, so without this check it would change the mode of a file
            // outside the folder, such as the ones the link test points to.
            if (!it->is_symlink()) chmod(it->path().c_str(), 0755);
        }
        chmod(dir.c_str(), 0755);
        BinaryRun::TearDown();
    }
    // Arguments for a run that will not reach its end within a test: a million game seconds. The
    // tests stop it with a signal.
    std::vector<std::string> endless(std::vector<std::string> more = {}) const {
        std::vector<std::string> a{"--headless", "--data-dir", dir.string(), "--seconds",
                                   "1000000"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    // A path beside the data folder, not in it: for /tmp/slicework-e2e-5 and "first.txt" it is
    // /tmp/slicework-e2e-5-first.txt. It is therefore untouched by the folder's modes, but
    // TearDown does not delete it either, which is what removeOut is for.
    fs::path out(const std::string& name) const {
        return dir.parent_path() / (dir.filename().string() + "-" + name);
    }
    // The run's summary, read from its file.
    static nlohmann::json read(const fs::path& file) {
        // Does not throw: a missing file gives null and malformed text gives a discarded value.
        // Neither is an object, so the callers' is_object() assertion catches both and can print
        // the game's output.
        std::ifstream in(file);
        if (!in) return {};
        return nlohmann::json::parse(in, nullptr, false);
    }
    void removeOut(const std::string& name) {
        std::error_code ec;
        fs::remove_all(out(name), ec);
    }
};

// Root reads and writes past any mode: the read-only cases run as nobody then.
std::vector<std::string> unprivileged() {
    // An empty list means no wrapper command is needed. For root, setpriv changes user and group
    // and also drops the supplementary groups, since any of those could still grant access.
    if (geteuid() != 0) return {};
    return {"setpriv",       "--reuid", std::to_string(kNobody), "--regid", std::to_string(kNobody),
            "--clear-groups"};
}

TEST_F(DataFolderRun, ASecondGameOrAResetOnAFolderInUseIsRefusedAndChangesNothing) {
    unlockLine(1);
    storeBalance(3.6e6);
    const fs::path summary = dir / "first.json";
    GameProcess first(endless({"--summary", summary.string()}), out("first.txt"));
    // The second game may start only once the first is known to hold the folder; without this wait
    // the two would race for it.
    ASSERT_TRUE(first.WaitForOutput("Scene 1 loaded", 20s)) << first.output();
    const std::string inUse = "the data folder " + dir.string() +
                              " is in use by another game (process " + std::to_string(first.pid()) +
                              ")";
    // Covers a plain start, a reset and a mere listing, with and without --headless. A reset is
    // the dangerous one: if it ran before the folder was claimed, it would delete the save under
    // the running game.
    for (const char* args : {"--headless --seconds 5", "--headless --reset --seconds 5",
                             "--seconds 5", "--reset --seconds 5", "--headless --list-objects"}) {
        SCOPED_TRACE(args);
        const e2e::RunResult r = e2e::run(data() + " " + args, 30);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(inUse), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Saved progress deleted"), std::string::npos) << r.out;
    }
    // The first game has to be gone before its summary and store are read, because the summary
    // belongs to its way out and the store would still be in use.
    first.Signal(SIGTERM);
    ASSERT_EQ(first.Wait(30s), 0) << first.output();
    const nlohmann::json s = read(summary);
    ASSERT_TRUE(s.is_object()) << first.output();
    // At least the seeded amount, not exactly it, as the unlocked line may go on earning while the
    // other starts are tried.
    EXPECT_GE(s["coins"].get<double>(), 3.6e6);
    EXPECT_TRUE(s["save"]["saved"].get<bool>());
    eng::PreferenceStore store(dir / "prefs.sqlite3");
    EXPECT_GE(store.GetDouble("CoinManager"), 3.6e6);
    EXPECT_EQ(store.GetInt("Assembly1DoughUnlocked"), 1);
    // The loop looked only at what each refused start printed; this looks at the shared log in the
    // folder.
    EXPECT_EQ(e2e::countOf(e2e::slurp(dir / "log.txt"), "Saved progress deleted"), 0);
    removeOut("first.txt");
}

TEST_F(DataFolderRun, TheFolderIsFreeAgainOnceItsGameEndsHoweverItEnds) {
    GameProcess first(endless(), out("killed.txt"));
    ASSERT_TRUE(first.WaitForOutput("Scene 1 loaded", 20s)) << first.output();
    first.Signal(SIGKILL);  // no handler runs: the system drops the lock
    // Wait reports a process ended by a signal as the negative signal number, so this differs from
    // any exit status the game could return.
    ASSERT_EQ(first.Wait(10s), -SIGKILL);
    const e2e::RunResult r = e2e::run("--headless " + data() + " --seconds 1", 30);
    EXPECT_EQ(r.status, 0) << r.out;
    removeOut("killed.txt");
}

TEST_F(DataFolderRun, EachQuitSignalEndsAHeadlessRunAtTheNextFrameWithItsSaveAndSummary) {
    unlockLine(1);
    // The four runs share one folder, so each also has to start from the save that the one before
    // it left on its signal.
    for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"},
                                       {SIGINT, "SIGINT"},
                                       {SIGHUP, "SIGHUP"},
                                       {SIGQUIT, "SIGQUIT"}}) {
        SCOPED_TRACE(name);
        const fs::path summary = dir / (std::string(name) + ".json");
        GameProcess run(endless({"--summary", summary.string()}), out("signal.txt"));
        ASSERT_TRUE(run.WaitForOutput("Scene 1 loaded", 20s)) << run.output();
        // Gives the run some time in play, so the signal does not land right at the scene load.
        std::this_thread::sleep_for(300ms);
        run.Signal(signal);
        ASSERT_EQ(run.Wait(30s), 0) << run.output();
        EXPECT_NE(run.output().find(std::string(name) + " received"), std::string::npos)
            << run.output();
        const nlohmann::json s = read(summary);
        ASSERT_TRUE(s.is_object()) << run.output();
        // Stopped by the signal, long before its seconds were over.
        EXPECT_LT(s["game_seconds"].get<double>(), 1e5);
        EXPECT_TRUE(s["save"]["saved"].get<bool>());
        EXPECT_EQ(s["counters"]["errors_logged"], 0);
        // What the summary shows is what the next start finds.
        eng::PreferenceStore store(dir / "prefs.sqlite3");
        // Compared exactly: the balance must survive both the store and the summary's JSON without
        // rounding, and nothing may be earned or written between the two. The closing time is held
        // to the same rule.
        EXPECT_EQ(store.GetDouble("CoinManager"), s["prefs"]["CoinManager"].get<double>());
        EXPECT_EQ(store.GetString("GameClosingTime"), s["prefs"]["GameClosingTime"]);
    }
    removeOut("signal.txt");
}

// A folder or store nothing can be written to: the saved factory is played, the run says it
// was not saved, and the file on disk is as it was.
TEST_F(DataFolderRun, AReadOnlySaveIsPlayedAsSavedAndTheRunSaysItWasNotSaved) {
    if (geteuid() == 0 && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
    unlockLine(1);
    storeBalance(5000.0);
    // The summary goes where the run can write.
    const fs::path outDir = out("summaries");
    fs::create_directories(outDir);
    // The game may run as nobody and must be able to create its files here. create_directories
    // applies the umask, so the mode is set explicitly afterwards.
    chmod(outDir.c_str(), 0777);
    const fs::path file = dir / "prefs.sqlite3";
    // The store is 0444 in both cases and only the folder differs. When both are unwritable, the
    // folder is the problem to be named. 0777 in the second case lets nobody write to the folder,
    // which leaves the store as the sole obstacle.
    struct Case {
        const char* name;
        mode_t folderMode;
        const char* problem;
    } cases[] = {
        {"read-only folder", 0555, "the data folder is read-only"},
        {"read-only store", 0777, "the save file is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chmod(file.c_str(), 0444);
        chmod(dir.c_str(), c.folderMode);
        // Taken before the game starts; the byte comparison after the run would also show a change
        // that left the values equal.
        const std::string before = e2e::slurp(file);
        const fs::path summary = outDir / "s.json";
        GameProcess run({"--headless", "--data-dir", dir.string(), "--seconds", "30", "--summary",
                         summary.string()},
                        outDir / "out.txt", {}, unprivileged());
        // The run plays its 30 seconds to the end and still returns 1, so a script that only looks
        // at the status learns that progress was lost.
        ASSERT_EQ(run.Wait(60s), 1) << run.output();
        EXPECT_NE(run.output().find(std::string("progress of this run was not saved (") +
                                    c.problem + ")"),
                  std::string::npos)
            << run.output();
        const nlohmann::json s = read(summary);
        ASSERT_TRUE(s.is_object()) << run.output();
        EXPECT_GE(s["coins"].get<double>(), 5000.0) << "the saved balance is played";
        EXPECT_EQ(s["prefs"]["Assembly1DoughUnlocked"], 1);
        EXPECT_FALSE(s["save"]["saved"].get<bool>());
        EXPECT_EQ(s["save"]["problem"], c.problem);
        EXPECT_GE(s["counters"]["errors_logged"].get<int>(), 1);
        // Modes do not change by themselves, so the message must not promise another attempt.
        EXPECT_EQ(run.output().find("will retry"), std::string::npos) << run.output();
        EXPECT_EQ(e2e::slurp(file), before);
        chmod(dir.c_str(), 0755);
    }
    // A reset that cannot delete the save says so, instead of playing what it was to delete.
    chmod(dir.c_str(), 0555);
    const std::string before = e2e::slurp(file);
    // Deleting a file takes write permission on its folder, not on the file, so the 0555 folder is
    // what stops this reset.
    GameProcess reset({"--headless", "--reset", "--data-dir", dir.string(), "--seconds", "1"},
                      outDir / "out.txt", {}, unprivileged());
    EXPECT_EQ(reset.Wait(60s), 1) << reset.output();
    EXPECT_NE(reset.output().find("--reset: cannot delete " + file.string()), std::string::npos)
        << reset.output();
    EXPECT_EQ(e2e::slurp(file), before);
}

// A file size limit fails writes as a full disk does: the run says so, and the store on disk is
// whole and as it was for the next start.
TEST_F(DataFolderRun, WritesThatFailLikeOnAFullDiskLoseNothingOnDisk) {
    if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no prlimit";
    unlockLine(1);
    storeBalance(4242.0);
    // The limit is 20000 bytes for each file the game writes; the store seeded above was written
    // by the test and is not bound by it. Passing the limit raises SIGXFSZ, which by default kills
    // the process, so the status 1 expected below also shows that the game outlived the signal and
    // handled a failed write.
    GameProcess run(endless(), out("full.txt"), {}, {"prlimit", "--fsize=20000"});
    ASSERT_TRUE(run.WaitForOutput("Scene 1 loaded", 20s)) << run.output();
    std::this_thread::sleep_for(1500ms);  // past a periodic write
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(30s), 1) << run.output();
    EXPECT_NE(run.output().find("progress of this run was not saved"), std::string::npos)
        << run.output();
    // This start has no limit. It must find a sound store: no "moved it to", which would mean that
    // the failed writes had damaged the file, and no error line.
    const e2e::RunResult next = e2e::run("--headless " + data() + " --seconds 1", 30);
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_EQ(next.out.find("moved it to"), std::string::npos) << next.out;
    EXPECT_EQ(next.out.find("[error]"), std::string::npos) << next.out;
    eng::PreferenceStore store(dir / "prefs.sqlite3");
    // What the limited run earned may be lost, but the seeded balance and unlock must not be.
    EXPECT_GE(store.GetDouble("CoinManager"), 4242.0);
    EXPECT_EQ(store.GetInt("Assembly1DoughUnlocked"), 1);
    removeOut("full.txt");
}

TEST_F(DataFolderRun, LinksTheGameDidNotMakeAreNeverWrittenThrough) {
    const fs::path elsewhere = out("elsewhere");
    fs::create_directories(elsewhere / "kept");
    // Another program's database, a folder of files named like backups, a log and a record.
    const fs::path foreign = elsewhere / "other.sqlite3";
    {
        // The block closes this store before the file is renamed, so its contents are settled when
        // the bytes are recorded for comparison.
        eng::PreferenceStore seed(elsewhere / "seed.sqlite3");  // a store of its own shape
        seed.SetInt("theirs", 7);
    }
    fs::rename(elsewhere / "seed.sqlite3", foreign);
    // Eight files with the game's own naming pattern, more than the five numbered backups the
    // rotation leaves in the backup test below. Pruning through the link would therefore bring the
    // count down.
    for (int n = 1; n <= 8; ++n)
        std::ofstream(elsewhere / "kept" / ("prefs-" + std::to_string(n) + ".sqlite3")) << n;
    std::ofstream(elsewhere / "log.txt") << "their log\n";
    std::ofstream(elsewhere / "records.jsonl") << "{}\n";
    fs::create_symlink(foreign, dir / "prefs.sqlite3");
    fs::create_symlink(elsewhere / "kept", dir / "backups");
    fs::create_symlink(elsewhere / "log.txt", dir / "log.txt");
    fs::create_symlink(elsewhere / "records.jsonl", dir / "analytics.jsonl");
    const std::string foreignBytes = e2e::slurp(foreign);

    const e2e::RunResult r = e2e::run("--headless " + data() + " --seconds 5", 60);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("is a link, which the game does not follow"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("progress of this run was not saved (the save file is a link)"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(e2e::slurp(foreign), foreignBytes);
    // SQLite puts its write-ahead log next to the database. A file there would mean that the
    // foreign database had been opened for writing, even with its own bytes unchanged.
    EXPECT_FALSE(fs::exists(foreign.string() + "-wal"));
    int kept = 0;
    for (const auto& e : fs::directory_iterator(elsewhere / "kept")) kept += e.is_regular_file();
    EXPECT_EQ(kept, 8) << "nothing pruned in the folder a link points to";
    EXPECT_EQ(e2e::slurp(elsewhere / "log.txt"), "their log\n");
    EXPECT_EQ(e2e::slurp(elsewhere / "records.jsonl"), "{}\n");
    // symlink_status looks at the entry itself, where status would follow it. A link that the game
    // had replaced with a file of its own fails here.
    for (const char* name : {"prefs.sqlite3", "backups", "log.txt", "analytics.jsonl"})
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / name))) << name;
    removeOut("elsewhere");
}

TEST_F(DataFolderRun, BackupsNamedBeyondTheGamesNumbersNeitherOverflowNorStopTheRotation) {
    fs::create_directories(dir / "backups");
    // The number is the largest a signed 64-bit integer holds, so taking the highest number found
    // and adding one would overflow.
    const fs::path huge = dir / "backups" / "prefs-9223372036854775807.sqlite3";
    std::ofstream(huge) << "not ours";
    for (int run = 0; run < 7; ++run) {
        const e2e::RunResult r = e2e::run("--headless " + data() + " --seconds 1", 60);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "backups"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Seven runs leave numbers 2 to 6: backup 1 has been pruned and five remain. The huge one is
    // neither deleted, nor counted among the five, nor used to pick the next number. The sort is
    // by text, which works here because the game's numbers have one digit.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "prefs-2.sqlite3", "prefs-3.sqlite3", "prefs-4.sqlite3", "prefs-5.sqlite3",
                         "prefs-6.sqlite3", "prefs-9223372036854775807.sqlite3"}));
}

TEST_F(DataFolderRun, TheDefaultFolderFollowsTheBaseDirectoryRulesAndIsNamedInTheLog) {
    const fs::path home = dir / "home";
    const fs::path xdg = dir / "xdg";
    // Carries the random name of the test folder, so the existence check below cannot trip over
    // something another run left in the working directory.
    const std::string relative = "relative-xdg-" + dir.filename().string();
    struct Case {
        const char* name;
        // Entries are NAME=value; a bare name appears in the cases where that variable is to be
        // absent.
        std::vector<std::string> env;
        int status;
        fs::path folder;  // where the game keeps its files; empty: none
        const char* says;
    } cases[] = {
        {"absolute XDG_DATA_HOME",
         {"HOME=" + home.string(), "XDG_DATA_HOME=" + xdg.string()},
         0,
         xdg / "slicework",
         "(from XDG_DATA_HOME)"},
        {"relative XDG_DATA_HOME",
         {"HOME=" + home.string(), "XDG_DATA_HOME=" + relative},
         0,
         home / ".local" / "share" / "slicework",
         "is relative and ignored"},
        {"neither", {"HOME", "XDG_DATA_HOME"}, 2, {}, "pass --data-dir"},
        {"relative HOME only", {"HOME=home", "XDG_DATA_HOME"}, 2, {}, "pass --data-dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passes no --data-dir, unlike the other tests, so the game has to work out the folder
        // from these variables.
        GameProcess run({"--headless", "--seconds", "1"}, dir / "out.txt", c.env);
        EXPECT_EQ(run.Wait(60s), c.status) << run.output();
        EXPECT_NE(run.output().find(c.says), std::string::npos) << run.output();
        if (!c.folder.empty()) {
            EXPECT_NE(run.output().find("Data folder " + c.folder.string()), std::string::npos)
                << run.output();
            EXPECT_TRUE(fs::exists(c.folder / "prefs.sqlite3"));
        }
        // Both paths are relative to the working directory. They would appear if a relative base
        // were used literally or the game fell back to a folder where it was started.
        EXPECT_FALSE(fs::exists(relative));
        EXPECT_FALSE(fs::exists("slicework-data"));
    }
}

TEST_F(DataFolderRun, ADataFolderThatIsADanglingLinkIsNamedAsSuch) {
    const fs::path link = dir / "gone";
    // An existence test follows the link and finds nothing, yet creating a directory of that name
    // fails because the link is there. The raw system message, "File exists", would mislead the
    // player, so the last check rules it out.
    fs::create_symlink(dir / "nowhere", link);
    const e2e::RunResult r =
        e2e::run("--headless --data-dir " + link.string() + " --seconds 1", 30);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("is a link to " + (dir / "nowhere").string() + ", which does not exist"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("File exists"), std::string::npos) << r.out;
}

}  // namespace
