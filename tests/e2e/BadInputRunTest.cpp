// The binary against files that are not what they should be: FIFOs and devices where files are
// read, damaged or out-of-range progress, deep or ill-typed scenes. Each run ends by itself
// (a `timeout` guards against a hang), with status 2 and a line naming the input, or plays on
// with sound values and a line saying which.
#include <sqlite3.h>
#include <sys/stat.h>

#include "tests/e2e/BinaryRun.h"

namespace {

using e2e::RunResult;
namespace fs = std::filesystem;

// A hang shows as status 124.
RunResult runBounded(const std::string& args) {
    return e2e::run(args, 20);
}

class BadInputRun : public e2e::BinaryRun {
  protected:
    RunResult play(const std::string& args) {
        return runBounded("--headless " + data() + " " + args);
    }
    // Writes to the store through SQLite itself, so a test can plant values and keys that SetInt
    // and SetFloat would not produce. A failed ASSERT here leaves only this helper; the calling
    // test goes on.
    void sql(const std::string& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        // The message buffer belongs to SQLite and must go back through sqlite3_free, which
        // accepts null when there was no error.
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // A private copy, so a test can replace single files and pass the folder with --assets while
    // the shared assets stay as they are.
    fs::path copyOfAssets() {
        const fs::path assets = dir / "assets";
        fs::copy(SLICEWORK_ASSETS_DIR, assets, fs::copy_options::recursive);
        return assets;
    }
};

TEST_F(BadInputRun, InputFilesThatAreFifosOrDevicesAreRefusedUnread) {
    // Nobody ever writes to this FIFO. A plain open for reading would block until `timeout` ends
    // the run with 124 instead of the expected 2. /dev/zero is the opposite trap, as reading it to
    // the end never finishes.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    const std::string fifo = (dir / "fifo").string();
    struct Case {
        std::string args, mentions;
    };
    // The arguments pass through a shell, so '' arrives as an empty argument rather than as none.
    const Case cases[] = {
        {"--script " + fifo, "--script"}, {"--script /dev/zero", "--script"},
        {"--scene " + fifo, "--scene"},   {"--scene /dev/zero", "--scene"},
        {"--summary ''", "--summary"},    {"--summary " + fifo, "--summary"},
        {"--data-dir ''", "--data-dir"},  {"--data-dir " + fifo, "--data-dir"},
    };
    for (const Case& c : cases) {
        // Built without play(), which would add a --data-dir beside the one that two of the cases
        // pass themselves.
        RunResult r = runBounded("--headless " + c.args + " --seconds 1");
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST_F(BadInputRun, DataFilesThatAreFifosAreSetAsideAndTheGamePlays) {
    for (const char* name : {"prefs.sqlite3", "log.txt", "analytics.jsonl", "attribution.jsonl"}) {
        SCOPED_TRACE(name);
        // Each name needs an empty folder: mkfifo fails on a path that exists, and the run before
        // may have left a regular file of that name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
        RunResult r = play("--seconds 5");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("not a regular file"), std::string::npos) << r.out;
    }
}

TEST_F(BadInputRun, ResourcesThatAreDevicesAreNamedAndTheGamePlays) {
    const fs::path assets = copyOfAssets();
    fs::remove(assets / "config" / "ads.json");
    // The link itself is harmless to look at; what counts is the device behind it, so the check
    // has to judge the target.
    fs::create_symlink("/dev/zero", assets / "config" / "ads.json");
    fs::remove(assets / "resources" / "GameIdsFile.json");
    ASSERT_EQ(mkfifo((assets / "resources" / "GameIdsFile.json").c_str(), 0600), 0);
    RunResult r = play("--assets " + assets.string() + " --seconds 5");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ads.json is not a regular file"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("GameIdsFile: it"), std::string::npos) << r.out;
}

TEST_F(BadInputRun, BadScenesNameTheFileTheObjectAndTheField) {
    struct Case {
        std::string scene;
        std::vector<std::string> mentions;
    };
    std::string deep = R"({"objects":[)";
    // The 20000 levels are never closed, so the text is also incomplete JSON. Expecting "deeper
    // than" shows that the depth limit stops the parse before the missing end is reached.
    for (int i = 0; i < 20000; ++i) deep += R"({"name":"A","children":[)";
    // The number cases fail at different stages. 1e999 does not fit a double, so the complaint
    // names the file and the number, not an object. 1e10 is whole but too large for a 32-bit int,
    // and 2.5 is in range but not whole. 1e300 fits a double but not a float, which ends near
    // 3.4e38.
    const Case cases[] = {
        {deep, {"scene.json", "deeper than"}},
        {R"({"objects":[{"name":"A","position":["x",0,0]}]})", {"object 'A'", "position[0]"}},
        {R"({"objects":[{"name":"A","active":1}]})", {"object 'A'", "\"active\""}},
        {R"({"objects":[{"name":"A","persistent":"no"}]})", {"object 'A'", "\"persistent\""}},
        {R"({"objects":[{"name":"A","scale":[1e999,1,1]}]})", {"scene.json", "1e999"}},
        {R"({"objects":[{"name":"A","components":[{"type":"CoinManager","enabled":0}]}]})",
         {"object 'A'", "\"enabled\""}},
        {R"({"objects":[{"name":"A","components":[{"type":"CoinManager","coinMultiplayer":1e10}]}]})",
         {"object 'A'", "CoinManager", "coinMultiplayer", "whole number"}},
        {R"({"objects":[{"name":"A","components":[{"type":"CoinManager","coinMultiplayer":2.5}]}]})",
         {"coinMultiplayer", "whole number"}},
        {R"({"objects":[{"name":"A","components":[{"type":"CoinManager","StartingCoin":1e300}]}]})",
         {"StartingCoin", "finite number"}},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "scene.json") << c.scene;
        RunResult r = play("--seconds 1 --scene " + (dir / "scene.json").string());
        // The scene is cut to 120 characters because the deep one is about 480 KB and would flood
        // a failure message.
        EXPECT_EQ(r.status, 2) << c.scene.substr(0, 120) << "\n" << r.out;
        for (const auto& m : c.mentions)
            EXPECT_NE(r.out.find(m), std::string::npos) << m << "\n" << r.out;
    }
}

TEST_F(BadInputRun, StoredValuesOutsideTheirRangeAreClampedAndKept) {
    // Comes first because it creates the store and its prefs table, which the raw statements then
    // fill.
    unlockLine(1);
    // 1099511627776 is 2^40, whose low 32 bits are all zero. Cut to an int it would read as 0, so
    // the 2 expected below shows that the full value was clamped. The last key holds the byte ff,
    // which is not valid UTF-8, and the summary must still come out as JSON that parses.
    sql("INSERT OR REPLACE INTO prefs VALUES('CoinManager', 'float', 1e308);"
        "INSERT OR REPLACE INTO prefs VALUES('deliveryBoxesCount', 'int', 6);"
        "INSERT OR REPLACE INTO prefs VALUES('pizzaBoySpeed', 'int', 2147483647);"
        "INSERT OR REPLACE INTO prefs VALUES('Assembly1Speed', 'int', 1099511627776);"
        "INSERT OR REPLACE INTO prefs VALUES(CAST(X'ff41' AS TEXT), 'int', 1);");
    const nlohmann::json s = summary("--seconds 120");
    // Exact after 120 seconds of play with a line unlocked: the balance sits at the ceiling and
    // income does not lift it. The label shows the same amount in millions, 1e15 / 1e6 =
    // 1000000000M.
    EXPECT_EQ(s["coins"], 1e15);
    EXPECT_EQ(s["prefs"]["CoinManager"], 1e15);
    EXPECT_EQ(s["labels"]["UI/Coins"], "$1000000000M") << s["labels"].dump();
    EXPECT_EQ(s["prefs"]["deliveryBoxesCount"], 5);
    EXPECT_EQ(s["prefs"]["pizzaBoySpeed"], 5);
    EXPECT_EQ(s["prefs"]["Assembly1Speed"], 2);
    EXPECT_GT(s["counters"]["deliveries"], 0) << "the hub set up whole at level 5";
    EXPECT_EQ(s["counters"]["errors_logged"], 0);
}

TEST_F(BadInputRun, ADamagedStoreIsMovedAsideAtStart) {
    ASSERT_EQ(play("--seconds 1").status, 0);
    // Some 300 KB of filler gives the file many pages. The truncating checkpoint moves everything
    // from the write-ahead log into the main file, so the cut below damages stored data that no
    // log can restore.
    sql("CREATE TABLE filler(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 3000) INSERT INTO filler SELECT randomblob(100) FROM n;"
        "PRAGMA wal_checkpoint(TRUNCATE);");
    const fs::path f = dir / "prefs.sqlite3";
    fs::resize_file(f, fs::file_size(f) - 1500);  // the last page cut short
    RunResult r = play("--seconds 1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("moved it to"), std::string::npos) << r.out;
    r = play("--seconds 1");
    EXPECT_EQ(r.out.find("moved it to"), std::string::npos) << "the fresh store is sound\n"
                                                            << r.out;
}

}  // namespace
