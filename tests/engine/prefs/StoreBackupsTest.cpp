/*
 * Runs StoreBackups on real files in a scratch folder and checks what a game start does with the
 * preference store. A healthy store is copied under the next number, and a damaged one is moved
 * aside and replaced by the newest backup that is still good, or by nothing. start() plays one
 * session: backups run first and the coin count is written after, so a backup holds the count of
 * the session before. The fixture also collects log lines other than Info, because several tests
 * count them.
 */
#include "engine/prefs/StoreBackups.h"

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::PreferenceStore;
using eng::StoreBackups;
using Outcome = StoreBackups::Outcome;

class StoreBackupsTest : public ::testing::Test {
  protected:
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("slicework-backups-" + std::to_string(rd()));
        fs::create_directories(dir);
        store = dir / "prefs.sqlite3";
        backups = dir / "backups";
        observer = eng::Log::addObserver([this](eng::LogLevel level, std::string_view line) {
            // The line is copied into a string, since a string_view need not outlive the call that
            // passes it.
            if (level != eng::LogLevel::Info) lines.emplace_back(line);
        });
    }
    void TearDown() override {
        // The observer captures this fixture and writes into lines, so it has to go before the
        // fixture does.
        eng::Log::removeObserver(observer);
        fs::remove_all(dir);
    }
    // One session of the game: a start (backups first), then a coin count written.
    StoreBackups::Result start(int coins) {
        // Run comes before the store is opened and written. After start(10), start(20) therefore
        // backs up 10, and 20 reaches a backup only at the next start.
        StoreBackups::Result r = StoreBackups(store, backups).Run();
        PreferenceStore prefs(store);
        prefs.SetInt("coins", coins);
        prefs.Flush();
        return r;
    }
    // Gives -1 when no count is stored; no test writes that value. It opens the store, so checks
    // on whether the file exists belong before it.
    int storedCoins() {
        PreferenceStore prefs(store);
        return prefs.GetInt("coins", -1);
    }
    // Keeps the order List() gives, so comparing with a literal vector also checks that order,
    // oldest first.
    std::vector<std::string> backupNames() {
        std::vector<std::string> names;
        for (auto& f : StoreBackups(store, backups).List()) names.push_back(f.filename().string());
        return names;
    }
    // Overwrites bytes of a file from `at` on.
    static void scribble(const fs::path& file, std::size_t at) {
        // Opening for both in and out keeps the rest of the file; out alone would truncate it.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(at));
        const std::string junk(512, '\x5a');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    fs::path dir, store, backups;
    std::vector<std::string> lines;
    int observer = 0;
};

TEST_F(StoreBackupsTest, EachStartCopiesTheStoreAndTheSixthDropsTheOldest) {
    EXPECT_EQ(start(0).outcome, Outcome::NoStore);  // a first start has nothing to copy
    for (int i = 1; i <= 5; ++i) {
        // Start i finds the count i - 1 and stores it as number i, so prefs-1 holds 0.
        const auto r = start(i);
        EXPECT_EQ(r.outcome, Outcome::BackedUp);
        EXPECT_EQ(r.backup.filename(), "prefs-" + std::to_string(i) + ".sqlite3");
    }
    EXPECT_EQ(backupNames().size(), 5u);
    start(6);
    EXPECT_EQ(backupNames(),
              (std::vector<std::string>{"prefs-2.sqlite3", "prefs-3.sqlite3", "prefs-4.sqlite3",
                                        "prefs-5.sqlite3", "prefs-6.sqlite3"}));
    // Each copy is the store as the session before left it, one file that opens on its own.
    EXPECT_FALSE(fs::exists(backups / "prefs-6.sqlite3-wal"));
    PreferenceStore copy(backups / "prefs-6.sqlite3");
    EXPECT_EQ(copy.GetInt("coins", -1), 5);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(StoreBackupsTest, NumbersFollowTheHighestPresentAndIgnoreOtherFiles) {
    start(1);
    fs::create_directories(backups);
    std::ofstream(backups / "prefs-41.sqlite3") << "";  // a gap in the numbers, say
    std::ofstream(backups / "notes.txt") << "mine";
    std::ofstream(backups / "prefs-x.sqlite3") << "";
    // The highest number present is 41, even though that file is empty, so the next is 42 and not
    // 1.
    EXPECT_EQ(start(2).backup.filename(), "prefs-42.sqlite3");
    EXPECT_TRUE(fs::exists(backups / "notes.txt"));
}

TEST_F(StoreBackupsTest, ADamagedStoreComesBackFromTheNewestGoodBackup) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& store);
    };
    const Case cases[] = {
        {"pages overwritten",
         [](const fs::path& f) {
             // Grow the store past a few pages first, so the damage hits a table page.
             {
                 // The inner block destroys the PreferenceStore before the raw bytes are
                 // overwritten. 400 values of 40 characters are 16,000 bytes, well past the two
                 // places damaged.
                 PreferenceStore prefs(f);
                 for (int i = 0; i < 400; ++i)
                     prefs.SetString("filler" + std::to_string(i), std::string(40, 'f'));
                 prefs.Flush();
             }
             // The page headers of the table and its key index.
             scribble(f, 4096);
             scribble(f, 2 * 4096);
         }},
        {"not a database", [](const fs::path& f) { std::ofstream(f) << "hello, not sqlite"; }},
        {"header torn",
         [](const fs::path& f) {
             // Leaves 10 bytes, a prefix of the 16-byte string that opens an SQLite file.
             std::ofstream(f, std::ios::binary | std::ios::trunc) << "SQLite for";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own numbering from 1 and a first start that finds no store;
        // otherwise the names and counts below would shift.
        fs::remove_all(backups);
        fs::remove(store);
        start(10);
        start(20);  // backup 1 holds 10
        start(30);  // backup 2 holds 20
        c.damage(store);
        lines.clear();
        const auto r = StoreBackups(store, backups).Run();
        ASSERT_EQ(r.outcome, Outcome::Restored);
        EXPECT_EQ(r.backup.filename(), "prefs-2.sqlite3");
        EXPECT_TRUE(fs::exists(r.movedTo));
        // The last session's 30 was in no backup yet, so a restore goes back to 20.
        EXPECT_EQ(storedCoins(), 20);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("restored the backup"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("prefs-2.sqlite3"), std::string::npos) << lines[0];
        // Clears what was moved aside, journals included, so the next case starts without it.
        for (auto& f : fs::directory_iterator(dir))
            if (f.path().filename().string().starts_with("prefs.sqlite3.corrupt"))
                fs::remove(f.path());
    }
}

TEST_F(StoreBackupsTest, ADamagedNewestBackupIsPassedOver) {
    start(10);
    start(20);
    start(30);
    // Of the two backups, number 2 held 20 and number 1 holds 10, so the restore has to reach one
    // further back.
    std::ofstream(backups / "prefs-2.sqlite3", std::ios::trunc) << "garbage";
    std::ofstream(store, std::ios::trunc) << "garbage";
    const auto r = StoreBackups(store, backups).Run();
    ASSERT_EQ(r.outcome, Outcome::Restored);
    EXPECT_EQ(r.backup.filename(), "prefs-1.sqlite3");
    EXPECT_EQ(storedCoins(), 10);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("passed over prefs-2.sqlite3"), std::string::npos) << lines[0];
}

TEST_F(StoreBackupsTest, WithoutAGoodBackupTheGameStartsFresh) {
    // A single start leaves no backup, because there was no store to copy when it ran.
    start(10);
    std::ofstream(store, std::ios::trunc) << "garbage";
    const auto r = StoreBackups(store, backups).Run();
    EXPECT_EQ(r.outcome, Outcome::StartsFresh);
    EXPECT_FALSE(fs::exists(store));
    EXPECT_TRUE(fs::exists(r.movedTo));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no good backup"), std::string::npos) << lines[0];
    EXPECT_EQ(storedCoins(), -1);
}

TEST_F(StoreBackupsTest, AJournalBesideADamagedStoreGoesAsideWithIt) {
    start(10);
    start(20);
    std::ofstream(store, std::ios::trunc) << "garbage";
    // SQLite looks for a journal under this name beside the database, so one left here would be
    // taken as belonging to the restored file.
    std::ofstream(store.string() + "-wal") << "a journal of the damaged file";
    const auto r = StoreBackups(store, backups).Run();
    ASSERT_EQ(r.outcome, Outcome::Restored);
    EXPECT_TRUE(fs::exists(r.movedTo.string() + "-wal"));
    EXPECT_EQ(storedCoins(), 10);
}

TEST_F(StoreBackupsTest, AStoreThatIsNotAFileIsLeftToTheStore) {
    fs::create_directories(store);  // a folder where the file should be
    EXPECT_EQ(StoreBackups(store, backups).Run().outcome, Outcome::Skipped);
    EXPECT_TRUE(fs::is_directory(store));
    // No backup was ever written in this test, so List() has to cope with having none to find.
    EXPECT_TRUE(backupNames().empty());
}

}  // namespace
