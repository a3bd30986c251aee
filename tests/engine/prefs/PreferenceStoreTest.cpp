/*
 * Tests the preference store from both ends: through its own getters, and through a second SQLite
 * connection or the raw bytes of the file. A store keeps values in memory, and they reach the file
 * on Flush, on a Tick once a second has passed, or when the store is destroyed, so many tests
 * close a store in an inner block and open another on the same path. Further tests put damaged,
 * foreign, linked or locked files in the store's place and check the log, the file left behind and
 * the progress that remains. Time is steered by a fake wall clock shared through gWall.
 */
#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::PreferenceStore;
using eng::PrefKind;
using Rows = std::vector<std::vector<std::string>>;

// Must match the statement the store uses to the letter: SQLite keeps the text of a CREATE TABLE,
// and FileHoldsExactlyThePrefsTableInWalMode compares it, spaces included.
constexpr const char* kTableSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
    "('int','float','string')), value NOT NULL)";

// A second connection, as another process (or a curious player) would see the file.
class RawDb {
  public:
    // Creates a missing file but not a missing folder, so tests that come before any store make
    // the folder first.
    explicit RawDb(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file;
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    // A copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Gives all columns as text, so numbers are compared as strings such as "640". An SQL error
    // fails the test and returns the rows read so far. Only the first statement of the text is
    // run.
    Rows query(const char* sql) {
        Rows rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            auto& row = rows.emplace_back();
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                auto* t = sqlite3_column_text(stmt, i);
                // SQLite's text pointer is good only until the next step, so the value is copied
                // here. A NULL column becomes the word NULL.
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
        // Reached after a failed step too. A statement left open could go on holding its lock on
        // the file and disturb the store under test.
        sqlite3_finalize(stmt);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Collects the error and warning lines logged during its lifetime. Tests create it after their
// preparations, so that lines from those are not counted.
class LogCapture {
  public:
    LogCapture() {
        // The observer keeps a pointer to this object, so it has to be removed before the object
        // goes, which the destructor does.
        id_ = eng::Log::addObserver([this](eng::LogLevel level, std::string_view line) {
            if (level == eng::LogLevel::Error) errors.emplace_back(line);
            if (level == eng::LogLevel::Warning) warnings.emplace_back(line);
        });
    }
    ~LogCapture() { eng::Log::removeObserver(id_); }
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

  private:
    int id_ = 0;
};

// Returns the bytes unchanged; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The stream is a temporary and closes with the statement, so a store
// may open the file right after the call.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class PreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The name is only worked out here and the folder is not made. The process id and a random
        // number keep test runs side by side out of each other's files.
        dir_ = fs::temp_directory_path() / ("slicework-prefs-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(std::random_device{}()));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The data folder does not exist yet: the store has to make it.
    fs::path file(const std::string& sub = "data") const { return dir_ / sub / "prefs.sqlite3"; }

    fs::path dir_;
};

using PrefValue = std::variant<int, float, double, std::string>;

void set(PreferenceStore& s, const std::string& key, const PrefValue& v) {
    // The numbers follow the order of the alternatives in PrefValue; reordering them means
    // changing both switches.
    switch (v.index()) {
        case 0:
            s.SetInt(key, std::get<int>(v));
            break;
        case 1:
            s.SetFloat(key, std::get<float>(v));
            break;
        case 2:
            s.SetDouble(key, std::get<double>(v));
            break;
        case 3:
            s.SetString(key, std::get<std::string>(v));
            break;
    }
}

// The fallbacks -1 and "?" differ from the values the tests store, so a lost key or a changed kind
// shows up as a mismatch. Floats are compared exactly, since a stored number has to come back bit
// for bit.
void expectHolds(const PreferenceStore& s, const std::string& key, const PrefValue& v) {
    switch (v.index()) {
        case 0:
            EXPECT_EQ(s.GetInt(key, -1), std::get<int>(v));
            break;
        case 1:
            EXPECT_EQ(s.GetFloat(key, -1.0f), std::get<float>(v));
            break;
        case 2:
            EXPECT_EQ(s.GetDouble(key, -1.0), std::get<double>(v));
            break;
        case 3:
            EXPECT_EQ(s.GetString(key, "?"), std::get<std::string>(v));
            break;
    }
}

TEST_F(PreferenceStoreTest, EveryKindSurvivesReopen) {
    struct Case {
        std::string key;
        PrefValue value;
        const char* kind;
        const char* storage;  // SQLite storage class in the file
    };
    // 0.1f has no exact binary form, 1e9 + 0.25 needs more digits than a float has, and 5e-324 is
    // the smallest double above zero. The quotes and SQL words in a key and in a text would break
    // a statement that pasted them in instead of binding them.
    const std::vector<Case> cases = {
        {"audio.volume", 7, "int", "integer"},
        {"int.min", INT_MIN, "int", "integer"},
        {"int.max", INT_MAX, "int", "integer"},
        {"video.gamma", 0.1f, "float", "real"},
        {"money.total", 1e9 + 0.25, "float", "real"},
        {"money.tiny", 5e-324, "float", "real"},
        {"player.name", std::string("Luigi's \"Pizza\"'); DROP TABLE prefs;--"), "string", "text"},
        {"player.empty", std::string(), "string", "text"},
        {"player.utf8",
         std::string("Gr\xc3\xb6\xc3\x9f"
                     "e \xf0\x9f\x8d\x95"),
         "string", "text"},
        {"it's'; DELETE FROM prefs;--", 3, "int", "integer"},
    };
    {
        // This store is never flushed by hand: the closing brace must write everything for the
        // reopened one to find.
        PreferenceStore store(file());
        for (const auto& c : cases) set(store, c.key, c.value);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            expectHolds(store, c.key, c.value);
        }
    }

    PreferenceStore reopened(file());
    std::vector<std::string> seen;
    reopened.ForEach(
        [&](std::string_view key, const PreferenceStore::Value&) { seen.emplace_back(key); });
    std::vector<std::string> expected;
    for (const auto& c : cases) expected.push_back(c.key);
    // Only the expected list is sorted. ForEach therefore has to visit the keys in ascending order
    // by itself.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);

    RawDb raw(file());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        expectHolds(reopened, c.key, c.value);
        bool found = false;
        // All rows are fetched and picked out in C++, so keys with quotes need not be put into the
        // SQL text.
        for (const auto& row : raw.query("SELECT key, kind, typeof(value) FROM prefs")) {
            if (row[0] != c.key) continue;
            found = true;
            EXPECT_EQ(row[1], c.kind);
            EXPECT_EQ(row[2], c.storage);
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(PreferenceStoreTest, GetReturnsDefaultForMissingKeyOrOtherKind) {
    PreferenceStore store(file());
    store.SetInt("i", 5);
    store.SetDouble("f", 2.5);
    store.SetString("s", "5");

    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetDouble("missing"), 0.0);
    EXPECT_EQ(store.GetString("missing"), "");

    // Each key read back through every getter: only the stored kind answers.
    struct Case {
        // A kind of 255 stands for a key that was never set; no getter may answer for it.
        const char* key;
        PrefKind stored;
    };
    for (const Case& c : {Case{"i", PrefKind::Int}, Case{"f", PrefKind::Float},
                          Case{"s", PrefKind::String}, Case{"missing", PrefKind(255)}}) {
        SCOPED_TRACE(c.key);
        // The int 5 and the text "5" are both stored, so any conversion between kinds would show.
        // Float and double share one kind, and 2.5 is exact in both, so the key f answers to
        // either getter.
        EXPECT_EQ(store.GetInt(c.key, -9), c.stored == PrefKind::Int ? 5 : -9);
        EXPECT_EQ(store.GetFloat(c.key, -9.5f), c.stored == PrefKind::Float ? 2.5f : -9.5f);
        EXPECT_EQ(store.GetDouble(c.key, -9.5), c.stored == PrefKind::Float ? 2.5 : -9.5);
        EXPECT_EQ(store.GetString(c.key, "dflt"), c.stored == PrefKind::String ? "5" : "dflt");
        EXPECT_EQ(store.HasKey(c.key), c.stored != PrefKind(255));
    }

    // A Set under another kind replaces the kind, in memory and in the file.
    store.SetString("i", "text now");
    EXPECT_EQ(store.GetInt("i", -1), -1);
    EXPECT_EQ(store.GetString("i"), "text now");
    // The new kind is in memory until now; the second connection can see it only after the write.
    store.Flush();
    EXPECT_EQ(RawDb(file()).query("SELECT kind, value FROM prefs WHERE key = 'i'"),
              (Rows{{"string", "text now"}}));
}

// SQLite turns a NaN into NULL, which the value column forbids, so one NaN let through would make
// the whole write fail. The store has to refuse it on Set: the old 1.5 stays, a fresh key is not
// created, and nothing is logged as an error.
TEST_F(PreferenceStoreTest, NaNIsRefusedSoLaterWritesStillWork) {
    PreferenceStore store(file());
    LogCapture log;
    store.SetDouble("speed", 1.5);
    store.SetFloat("speed", std::nanf(""));
    store.SetDouble("fresh", std::nan(""));
    store.Flush();
    EXPECT_EQ(store.GetDouble("speed"), 1.5);
    EXPECT_FALSE(store.HasKey("fresh"));
    EXPECT_TRUE(log.errors.empty());
    // Just the 1.5 was written. A refused value leaves that write in order.
    EXPECT_EQ(store.writeCount(), 1);
}

TEST_F(PreferenceStoreTest, DeletesArePersisted) {
    {
        PreferenceStore store(file());
        for (const char* k : {"a", "b", "c"}) store.SetInt(k, 1);
        store.Flush();
        // These deletions have no Flush after them; the end of the block has to carry them to the
        // file. Deleting a key that was never set must do no harm.
        store.DeleteKey("b");
        store.DeleteKey("never-set");
    }
    {
        PreferenceStore store(file());
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c"));
        // Cleared, then refilled before the write: the refill must survive.
        store.DeleteAll();
        // The clearing shows in memory at once, before anything has been written.
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("after", 1);
        // Deleted and set again before the write: the set wins.
        store.SetInt("back", 1);
        // Puts "back" into the file first, so that the deletion after it concerns a real row and
        // not just a value in memory.
        store.Flush();
        store.DeleteKey("back");
        store.SetInt("back", 2);
    }
    PreferenceStore store(file());
    std::vector<std::string> keys;
    store.ForEach([&](std::string_view k, const PreferenceStore::Value&) { keys.emplace_back(k); });
    // a and c went with DeleteAll, while after and back were set later than the deletion that
    // would have removed them.
    EXPECT_EQ(keys, (std::vector<std::string>{"after", "back"}));
    EXPECT_EQ(store.GetInt("back"), 2);
}

// A wall clock the test moves by hand.
double gWall = 0.0;
// Given to a store in place of its real clock. gWall is shared, so a test sets its own starting
// value before handing this over.
double fakeWall() {
    return gWall;
}

TEST_F(PreferenceStoreTest, TickWritesAtMostOncePerSecond) {
    PreferenceStore store(file());
    gWall = 0.0;
    store.setWallClock(fakeWall);
    constexpr double kFrame = 1.0 / 64;  // exact in binary, so 64 frames are exactly one second
    // The wall clock keeps pace with the game here: a player's session.
    const auto tick = [&](double dt) {
        // The wall moves first, so that the store sees the new time within this Tick.
        gWall += dt;
        store.Tick(dt);
    };

    for (int frame = 1; frame <= 640; ++frame) {
        store.SetInt("frame", frame);
        tick(kFrame);
    }
    // 640 frames of 1/64 second are ten seconds, hence ten writes. The tenth falls on the last
    // frame, so the file holds 640.
    EXPECT_EQ(store.writeCount(), 10);
    EXPECT_EQ(RawDb(file()).query("SELECT value FROM prefs WHERE key = 'frame'"), (Rows{{"640"}}));

    store.SetInt("frame", 0);
    // Half a second after the last write is too soon. The second half completes the second and
    // lets the change out.
    tick(0.5);
    EXPECT_EQ(store.writeCount(), 10);
    tick(0.5);
    EXPECT_EQ(store.writeCount(), 11);

    // Idle seconds write nothing, and a change after them goes out on the next frame.
    for (int frame = 0; frame < 5 * 64; ++frame) tick(kFrame);
    EXPECT_EQ(store.writeCount(), 11);
    // The second since the last write ended long ago, so one frame of 1/64 second is enough here.
    store.SetInt("frame", 1);
    tick(kFrame);
    EXPECT_EQ(store.writeCount(), 12);
}

TEST_F(PreferenceStoreTest, TickWaitsForTheRarerOfGameAndWallSeconds) {
    PreferenceStore store(file());
    gWall = 100.0;
    store.setWallClock(fakeWall);
    // A headless run: an hour of game time within half a wall second writes nothing...
    for (int s = 1; s <= 3600; ++s) {
        store.SetInt("second", s);
        store.Tick(1.0);
        // 3600 steps add half a second in all: the wall ends near 100.5 while the game counts a
        // full hour.
        gWall += 0.5 / 3600;
    }
    EXPECT_EQ(store.writeCount(), 0);
    // ...until a wall second has passed; then the next frame commits.
    gWall = 101.0;
    // The wall is now one second past its start at 100 and the game second is long over, so a
    // frame of any length may write. The file gets the last value, 3600.
    store.Tick(1.0 / 60);
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(RawDb(file()).query("SELECT value FROM prefs WHERE key = 'second'"),
              (Rows{{"3600"}}));
    // A paused game (no game time) waits for its game second however long the wall runs.
    store.SetInt("second", 0);
    gWall = 200.0;
    // The wall has run on for 99 seconds but no game time has passed since the write, so the
    // change stays in memory. One game second later it goes out.
    store.Tick(0.0);
    EXPECT_EQ(store.writeCount(), 1);
    store.Tick(1.0);
    EXPECT_EQ(store.writeCount(), 2);
}

TEST_F(PreferenceStoreTest, FlushWritesEverythingInOneTransactionAndOnlyWhenChanged) {
    PreferenceStore store(file());
    for (int i = 0; i < 50; ++i) store.SetInt("old." + std::to_string(i), i);
    store.Flush();
    ASSERT_EQ(store.writeCount(), 1);

    for (int i = 0; i < 200; ++i) store.SetDouble("new." + std::to_string(i), i + 0.5);
    // Drops 25 of the 50 old keys. With the 200 new ones and the name, 226 rows remain, all
    // through a single write.
    for (int i = 0; i < 50; i += 2) store.DeleteKey("old." + std::to_string(i));
    store.SetString("name", "Mario");
    store.Flush();
    EXPECT_EQ(store.writeCount(), 2);
    EXPECT_EQ(RawDb(file()).query("SELECT count(*) FROM prefs"), (Rows{{"226"}}));

    // Setting what is already there is not a change.
    store.SetInt("old.1", 1);
    // The same values again must not mark the store as changed; neither the Flush nor ten seconds
    // of game time may write.
    store.SetDouble("new.0", 0.5);
    store.SetString("name", "Mario");
    store.Flush();
    store.Tick(10.0);
    EXPECT_EQ(store.writeCount(), 2);

    // A store that was only opened has nothing to write, so its Flush is not counted either.
    PreferenceStore untouched(file("other"));
    untouched.Flush();
    EXPECT_EQ(untouched.writeCount(), 0);
}

TEST_F(PreferenceStoreTest, FailedWriteIsLoggedAndRetried) {
    PreferenceStore store(file());
    gWall = 0.0;
    store.setWallClock(fakeWall);
    store.SetInt("a", 1);
    store.Flush();

    LogCapture log;
    RawDb other(file());
    // Another connection may still read, but the store's write has to wait or fail until the
    // ROLLBACK below.
    other.query("BEGIN IMMEDIATE");  // holds the write lock
    store.SetInt("a", 2);
    store.Flush();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(file().string()), std::string::npos) << log.errors[0];
    // The failed write is not counted, and the new value stays readable in memory, ready for the
    // next try.
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(store.GetInt("a"), 2);

    // Half a second after the failure is too early for another try, so no second error may appear.
    gWall += 0.5;
    store.Tick(0.5);  // no retry on every frame
    EXPECT_EQ(log.errors.size(), 1u);

    other.query("ROLLBACK");
    // Completes one second on both clocks since the failure. The lock is free by now, so the retry
    // succeeds without logging anything more.
    gWall += 0.5;
    store.Tick(0.5);
    EXPECT_EQ(store.writeCount(), 2);
    EXPECT_EQ(other.query("SELECT value FROM prefs WHERE key = 'a'"), (Rows{{"2"}}));
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAsideAndStartsFresh) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
        // Also puts stale -wal and -shm files beside the database, to see that they are moved
        // along with it.
        bool withJournal;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& f) { writeFile(f, std::string(4096, '\x5a') + "not a database"); },
         true},
        {"garbage behind a valid header",
         [](const fs::path& f) {
             // The length 16 takes in the zero byte after the words, which makes up SQLite's full
             // file header. With 4080 more bytes the file is 4096 long.
             writeFile(f, std::string("SQLite format 3", 16) + std::string(4080, '\x5a'));
         },
         false},
        {"damaged table pages",
         [](const fs::path& f) {
             {
                 // The inner block closes the connection before the bytes are read, so the file is
                 // complete at that point.
                 RawDb db(f);
                 db.query(
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                     "('int','float','string')), value NOT NULL)");
                 db.query(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "500) "
                     "INSERT INTO prefs SELECT 'key.' || i, 'int', i FROM n");
             }
             std::string bytes = readFile(f);
             // Needs more than two pages of 4096 bytes, so that there is real table data behind
             // the first page to overwrite.
             ASSERT_GT(bytes.size(), 8192u);
             std::fill(bytes.begin() + 4096, bytes.end(), '\x5a');  // page 1, the schema, stays
             writeFile(f, bytes);
         },
         false},
        {"last page cut short",
         [](const fs::path& f) {
             {
                 RawDb db(f);
                 db.query(kTableSql);
                 db.query(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                     "2000) INSERT INTO prefs SELECT 'key.' || i, 'int', i FROM n");
             }
             std::string bytes = readFile(f);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // The length is then no longer a whole number of pages, while the start of the file
             // is still good.
             bytes.resize(bytes.size() - 1000);
             writeFile(f, bytes);
         },
         false},
        {"foreign prefs table",
         [](const fs::path& f) {
             RawDb db(f);
             // A sound database whose prefs table has other columns. It has to be treated like a
             // damaged one, not read or added to.
             db.query("CREATE TABLE prefs(name TEXT, setting INTEGER)");
             db.query("INSERT INTO prefs VALUES('volume', 3)");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = file(c.name);
        fs::create_directories(f.parent_path());
        c.make(f);
        if (c.withJournal) {
            writeFile(f.string() + "-wal", "stale wal");
            writeFile(f.string() + "-shm", "stale shm");
        }
        // Taken before the store sees the file, for the comparison with the moved one.
        const std::string original = readFile(f);

        LogCapture log;
        {
            // Nothing may be read from the bad file, and the value set here goes to a new one when
            // the block ends.
            PreferenceStore store(f);
            int keys = 0;
            store.ForEach([&](std::string_view, const PreferenceStore::Value&) { ++keys; });
            EXPECT_EQ(keys, 0);
            store.SetInt("volume", 8);
        }

        std::vector<fs::path> moved;
        for (const auto& e : fs::directory_iterator(f.parent_path())) {
            const std::string n = e.path().filename().string();
            // Journals moved aside carry the same prefix, so they are left out here to count
            // database files alone.
            if (n.starts_with("prefs.sqlite3.corrupt-") && !n.ends_with("-wal") &&
                !n.ends_with("-shm"))
                moved.push_back(e.path());
        }
        ASSERT_EQ(moved.size(), 1u);
        // Compared as a bool so that a mismatch does not print kilobytes of raw bytes.
        EXPECT_TRUE(readFile(moved[0]) == original) << "the moved file was changed";
        if (c.withJournal) {
            // The journals keep their endings behind the new name, so they still belong to the
            // moved database.
            EXPECT_EQ(readFile(moved[0].string() + "-wal"), "stale wal");
            EXPECT_EQ(readFile(moved[0].string() + "-shm"), "stale shm");
        }

        ASSERT_EQ(log.errors.size(), 1u);
        const std::string& line = log.errors[0];
        // One line has to tell the player the old path, the new path and that play starts fresh.
        EXPECT_NE(line.find(f.string()), std::string::npos) << line;
        EXPECT_NE(line.find(moved[0].string()), std::string::npos) << line;
        EXPECT_NE(line.find("fresh"), std::string::npos) << line;

        PreferenceStore reopened(f);
        EXPECT_EQ(reopened.GetInt("volume"), 8);
        // Opening the new file adds no error, so the move happens once and not on each start.
        EXPECT_EQ(log.errors.size(), 1u);
    }
}

TEST_F(PreferenceStoreTest, ANonRegularFileIsMovedAsideUnread) {
    for (const char* kind : {"fifo", "folder"}) {
        SCOPED_TRACE(kind);
        const fs::path f = file(kind);
        fs::create_directories(f.parent_path());
        if (std::string(kind) == "fifo") {
            // Opening a FIFO for reading normally waits until somebody writes to it, so the store
            // must look at the kind of file before it opens it.
            ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
        } else {
            fs::create_directories(f);
        }
        LogCapture log;
        {
            PreferenceStore store(f);  // returns: nothing waits on the FIFO or reads the device
            store.SetInt("volume", 3);
        }
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("not a regular file"), std::string::npos) << log.errors[0];
        // The second store reads the 3 back, so a regular file has taken the place of the FIFO or
        // folder.
        EXPECT_EQ(PreferenceStore(f).GetInt("volume"), 3);
    }
}

// Another program's database reached through a link the game did not make: read nothing, write
// nothing, leave the link; play starts fresh and says progress is not saved.
TEST_F(PreferenceStoreTest, AStoreThatIsALinkIsNeitherReadNorWritten) {
    const fs::path foreign = dir_ / "other" / "app.db";
    fs::create_directories(foreign.parent_path());
    {
        RawDb db(foreign);
        db.query("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)");
        db.query("INSERT INTO prefs VALUES('CoinManager', 'float', 99)");
    }
    const std::string before = readFile(foreign);
    // The targets are a real database, a device that never ends and a path with nothing behind it.
    // The link itself has to be noticed in all three, whatever it leads to.
    for (const fs::path& target : {foreign, fs::path("/dev/zero"), dir_ / "missing"}) {
        SCOPED_TRACE(target);
        const fs::path f = file("link-" + target.filename().string());
        fs::create_directories(f.parent_path());
        fs::create_symlink(target, f);
        LogCapture log;
        {
            PreferenceStore store(f);
            EXPECT_FALSE(store.HasKey("CoinManager"));
            EXPECT_EQ(store.saveProblem(), "the save file is a link");
            store.SetInt("volume", 3);
            // Unlike a damaged file, a link is not replaced, so there is nowhere to write. The
            // value stays in memory as an unsaved change.
            EXPECT_FALSE(store.Flush());
            EXPECT_TRUE(store.hasUnsavedChanges());
        }
        // At least one line, since the failed writes may be logged as well.
        ASSERT_GE(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("is a link"), std::string::npos) << log.errors[0];
        // symlink_status looks at the link and does not follow it, so this holds for the missing
        // target too.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(f)));
        EXPECT_FALSE(fs::exists(f.string() + "-wal"));
    }
    // With the -wal check below this shows that the other program's database was not even opened
    // for writing: same bytes and no journal beside it.
    EXPECT_EQ(readFile(foreign), before);
    EXPECT_FALSE(fs::exists(foreign.string() + "-wal"));
}

TEST_F(PreferenceStoreTest, AJournalThatIsALinkIsRemovedBeforeSqliteWritesThroughIt) {
    fs::create_directories(file().parent_path());
    const fs::path victim = dir_ / "victim.txt";
    writeFile(victim, "keep me");
    // In WAL mode SQLite writes its journal to this very name. Following the link would put
    // database pages into the victim file.
    fs::create_symlink(victim, file().string() + "-wal");
    {
        PreferenceStore store(file());
        store.SetInt("a", 1);
        // The write has to succeed, so finding the link is no reason to give up saving.
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_EQ(PreferenceStore(file()).GetInt("a"), 1);
}

// A database with tables of its own, or a prefs table whose keys fold case, is not a store this
// game wrote: moved aside as it was, and play starts fresh in a new file.
TEST_F(PreferenceStoreTest, AForeignDatabaseIsMovedAsideUnchanged) {
    const std::pair<const char*, const char*> cases[] = {
        {"other tables", "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)"},
        {"keys fold case",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY COLLATE NOCASE, kind TEXT NOT NULL CHECK (kind "
         "IN ('int','float','string')), value NOT NULL)"},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        const fs::path f = file(name);
        fs::create_directories(f.parent_path());
        {
            RawDb db(f);
            db.query(sql);
        }
        // Read after the connection has closed, so the comparison below is with a finished file.
        const std::string before = readFile(f);
        LogCapture log;
        {
            PreferenceStore store(f);
            // Moving the file aside settles the matter: the new file can be written, so no save
            // problem is reported.
            EXPECT_EQ(store.saveProblem(), "");
            store.SetInt("a", 1);
            EXPECT_TRUE(store.Flush());
        }
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(f.parent_path())) {
            if (e.path().filename().string().starts_with("prefs.sqlite3.corrupt-"))
                aside.push_back(e.path());
        }
        // Journal names are not filtered out here, so exactly one match also means that no journal
        // was moved along.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), before);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("moved it to"), std::string::npos) << log.errors[0];
        EXPECT_EQ(PreferenceStore(f).GetInt("a"), 1);
    }
}

TEST_F(PreferenceStoreTest, AnEmptyDatabaseSaysPlayStartsFresh) {
    fs::create_directories(file().parent_path());
    {
        RawDb db(file());
        // Setting the version makes SQLite write a first page, so the file is a valid database and
        // not just an empty one.
        db.query("PRAGMA user_version = 1");  // a database file with no table at all
    }
    LogCapture log;
    PreferenceStore store(file());
    // Told as a warning rather than an error.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("holds no prefs table; play starts fresh"), std::string::npos)
        << log.warnings[0];
}

// A store another program holds when the game starts is played as saved, with the reason shown,
// and written as soon as it is free again.
TEST_F(PreferenceStoreTest, AStoreThatCannotBeWrittenAtStartIsPlayedAsSavedUntilItCanBe) {
    {
        PreferenceStore store(file());
        store.SetDouble("CoinManager", 3.6e6);
        store.SetInt("Assembly1DoughUnlocked", 1);
    }
    gWall = 0.0;
    LogCapture log;
    RawDb other(file());
    // Taken before the second store opens, so that store finds the file locked from its first
    // moment. Reading is still possible in WAL mode.
    other.query("BEGIN IMMEDIATE");
    {
        PreferenceStore store(file());
        store.setWallClock(fakeWall);
        EXPECT_EQ(store.GetDouble("CoinManager"), 3.6e6);
        EXPECT_EQ(store.GetInt("Assembly1DoughUnlocked"), 1);
        // Opening has already found out that the file cannot be written, before any change was
        // made.
        EXPECT_EQ(store.saveProblem(), "another program holds the save file");
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("play goes on from the saved progress"), std::string::npos)
            << log.errors[0];

        store.SetDouble("CoinManager", 3.7e6);
        gWall += 1.0;
        store.Tick(1.0);
        // The try fails and is counted in failedWrites, while the log keeps its single line from
        // the start.
        EXPECT_EQ(store.writeCount(), 0);
        EXPECT_EQ(store.failedWrites(), 1);
        EXPECT_EQ(log.errors.size(), 1u) << "the same cause is told once";

        other.query("ROLLBACK");
        gWall += 1.0;
        store.Tick(1.0);
        EXPECT_EQ(store.writeCount(), 1);
        // The successful write clears the reason as well as the unsaved state.
        EXPECT_EQ(store.saveProblem(), "");
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
    // Opened anew to show that the file has both the changed amount and the unlock that was never
    // touched.
    PreferenceStore again(file());
    EXPECT_EQ(again.GetDouble("CoinManager"), 3.7e6);
    EXPECT_EQ(again.GetInt("Assembly1DoughUnlocked"), 1);
}

TEST_F(PreferenceStoreTest, ALastFlushThatFailsSaysTheChangesAreLostOnce) {
    auto store = std::make_unique<PreferenceStore>(file());
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Flush());
    LogCapture log;
    RawDb other(file());
    other.query("BEGIN IMMEDIATE");
    store->SetInt("a", 2);
    // The lock is still held, so 2 cannot be written. FinalFlush has to say that the change is
    // lost, not promise another try.
    EXPECT_FALSE(store->FinalFlush());
    // The lock is held during this too, so the destructor cannot save either, and the log must
    // still have one line.
    store.reset();  // its own last flush has nothing new to say
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("they are lost"), std::string::npos) << log.errors[0];
    EXPECT_EQ(log.errors[0].find("trying again"), std::string::npos) << log.errors[0];
    // Released only after the checks, so the change had no chance to be written meanwhile.
    other.query("ROLLBACK");
}

TEST_F(PreferenceStoreTest, KeysAndTextsThatAreNotUtf8AreSkipped) {
    fs::create_directories(file().parent_path());
    {
        RawDb db(file());
        db.query(kTableSql);
        // The byte ff never occurs in UTF-8, here in a key. The next row has c0 af, an overlong
        // form that UTF-8 forbids, in a text value.
        db.query("INSERT INTO prefs VALUES(CAST(X'ff41' AS TEXT), 'int', 1)");
        db.query("INSERT INTO prefs VALUES('GameClosingTime', 'string', CAST(X'c0af' AS TEXT))");
        db.query("INSERT INTO prefs VALUES('fine', 'int', 2)");
    }
    LogCapture log;
    PreferenceStore store(file());
    std::vector<std::string> keys;
    store.ForEach([&](std::string_view k, const PreferenceStore::Value&) { keys.emplace_back(k); });
    EXPECT_EQ(keys, (std::vector<std::string>{"fine"}));
    // One warning for the key and one for the text. The good row between such neighbours must
    // still load.
    EXPECT_EQ(log.warnings.size(), 2u);
}

TEST_F(PreferenceStoreTest, RangedReadsClampLogOnceAndStoreTheClampedValue) {
    struct Case {
        const char* key;
        // Wider than int, because a file can hold such numbers: 1 << 40 has to become 5 and not be
        // cut to its lower 32 bits, which are 0.
        std::variant<std::int64_t, double> stored;
        double expected;
        bool logged;
    };
    const Case cases[] = {
        {"level", std::int64_t{3}, 3, false},
        {"level", std::int64_t{6}, 5, true},
        {"level", std::int64_t{2147483647}, 5, true},
        {"level", std::int64_t{1} << 40, 5, true},
        {"level", std::int64_t{-4}, 0, true},
        {"coins", 250.5, 250.5, false},
        {"coins", 1e308, 1e15, true},
        {"coins", INFINITY, 1e15, true},
        {"coins", -INFINITY, 0, true},
        {"coins", -3.0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.expected));
        fs::create_directories(file().parent_path());
        // Each case begins with a new database, so a row from the case before cannot answer.
        fs::remove(file());
        {
            RawDb db(file());
            db.query(kTableSql);
        }
        {
            PreferenceStore store(file());
            if (auto* i = std::get_if<std::int64_t>(&c.stored)) {
                // Written past the store, since SetInt has no room for 1 << 40. The temporary
                // connection closes with the statement, before the store under test is opened.
                RawDb(file()).query(
                    ("INSERT INTO prefs VALUES('level', 'int', " + std::to_string(*i) + ")")
                        .c_str());
            } else {
                // Infinity goes through SetDouble, unlike NaN, and is brought into range only when
                // read.
                store.SetDouble("coins", std::get<double>(c.stored));
                store.Flush();
            }
        }
        LogCapture log;
        // Opened after the value is in the file, so the ranged read works on what was loaded.
        PreferenceStore store(file());
        const double got = std::string(c.key) == "level"
                               ? store.GetIntInRange("level", 0, 5)
                               : store.GetDoubleInRange("coins", 0.0, 1e15);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(log.warnings.size(), c.logged ? 1u : 0u);
        // Read again: in range now, so no second line; and the clamped value is what is kept.
        if (std::string(c.key) == "level") {
            EXPECT_EQ(store.GetIntInRange("level", 0, 5), c.expected);
        } else {
            EXPECT_EQ(store.GetDoubleInRange("coins", 0.0, 1e15), c.expected);
        }
        EXPECT_EQ(log.warnings.size(), c.logged ? 1u : 0u);
        // The clamped value counts as a change and is written, so the plain getters of the next
        // store give 5 and not 6, for example.
        store.Flush();
        PreferenceStore reopened(file());
        if (std::string(c.key) == "level") {
            EXPECT_EQ(reopened.GetInt("level", -1), int(c.expected));
        } else {
            EXPECT_EQ(reopened.GetDouble("coins", -1), c.expected);
        }
    }
    PreferenceStore none(file("absent"));
    EXPECT_EQ(none.GetIntInRange("level", 1, 5, 0), 0);  // absent: the default, not clamped
    EXPECT_FALSE(none.HasKey("level"));
}

TEST_F(PreferenceStoreTest, FileHoldsExactlyThePrefsTableInWalMode) {
    { PreferenceStore store(file()); }
    // The store is closed by now, and its mere opening and closing must have made the file. WAL
    // mode is recorded in the database itself, so this second connection sees it.
    RawDb raw(file());
    EXPECT_EQ(raw.query("SELECT name, sql FROM sqlite_master WHERE type = 'table'"),
              (Rows{{"prefs", kTableSql}}));
    EXPECT_EQ(raw.query("PRAGMA journal_mode"), (Rows{{"wal"}}));
}

TEST_F(PreferenceStoreTest, SettingAnExistingNumberDoesNotAllocate) {
    PreferenceStore store(file());
    // The first Set of a key may allocate to store it, so both keys are made before counting
    // starts.
    store.SetInt("factory.belt.speed.main", 1);
    store.SetDouble("camera.zoom.level.default", 1.0);

    testsupport::AllocationCounter::start();
    // With 23 and 25 characters the keys are too long for the short-string storage of the common
    // standard libraries, so building a std::string from one would be counted. Nothing is flushed
    // in the loop: the rule covers Set, Get and HasKey in memory, not writing the file.
    for (int i = 0; i < 100; ++i) {
        store.SetInt("factory.belt.speed.main", i);
        store.SetDouble("camera.zoom.level.default", i * 0.5);
        store.SetFloat("camera.zoom.level.default", float(i));
        store.SetInt("camera.zoom.level.default",
                     i);  // a kind change is no reason to allocate either
        store.SetDouble("camera.zoom.level.default", 2.0);
        (void)store.GetInt("factory.belt.speed.main");
        (void)store.GetDouble("camera.zoom.level.default");
        (void)store.HasKey("factory.belt.speed.main");
    }
    EXPECT_EQ(testsupport::AllocationCounter::stop(), 0);
}

}  // namespace
