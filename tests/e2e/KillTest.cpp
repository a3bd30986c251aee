// SIGKILL at seeded random moments, as a crash, a flat battery or a task killer would stop the
// game. After every kill the store passes SQLite's integrity_check, opens without being moved
// aside, and has lost nothing it had committed.
// - Store kills: a child process commits rounds of 50 keys without pause, so most kills land
//   inside a write; the store must then hold the last committed round or the one being
//   written, whole (every key of one round).
// - Game kills: the headless game is killed mid-play; its monotone keys (unlock flags, levels)
//   never go backwards, and the next start is clean. While it plays, a second game (with
//   --reset) on the same folder is refused and changes nothing of the first's progress.
// SLICEWORK_KILLS=N sets the number of store kills (100 by default; game kills are a quarter).
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/e2e/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

int killCount() {
    const char* n = std::getenv("SLICEWORK_KILLS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 100;
}

// Runs `sql` on its own connection; the first column of each row. Read-write, as the game's next
// start opens it: a kill inside the first open can leave a hot journal that only a writer rolls
// back (a read-only connection answers "attempt to write a readonly database").
std::vector<std::string> query(const fs::path& file, const char* sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"cannot open"};
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            rows.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
    } else {
        rows.emplace_back(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

struct Shared {
    std::atomic<int> writing{0};
    std::atomic<std::int64_t> committed{0};
};

constexpr int kKeys = 50;

[[noreturn]] void commitForever(const fs::path& file, Shared& shared) {
    eng::Log::setStderr(false);
    eng::PreferenceStore store(file);
    for (std::int64_t round = store.GetInt("round", 0) + 1;; ++round) {
        for (int k = 0; k < kKeys; ++k) store.SetInt("key." + std::to_string(k), int(round));
        store.SetInt("round", int(round));
        shared.writing = 1;
        store.Flush();
        shared.writing = 0;
        shared.committed = round;
    }
}

class KillTest : public e2e::BinaryRun {};

TEST_F(KillTest, StoreKilledInsideItsWritesKeepsEveryCommittedRoundWhole) {
    auto* shared = static_cast<Shared*>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared, MAP_FAILED);
    new (shared) Shared;
    const fs::path file = dir / "prefs.sqlite3";
    std::mt19937 rng(16);
    const int kills = killCount();
    int inside = 0;
    std::int64_t last = 0;
    for (int i = 0; i < kills; ++i) {
        shared->committed = last;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) commitForever(file, *shared);
        // Past the child's open, then a random moment among its writes.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(3000, 25000)(rng)));
        const bool wasWriting = shared->writing != 0;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        inside += wasWriting;
        const std::int64_t committed = shared->committed;
        if (!fs::exists(file)) {
            // Killed before its first open (a loaded machine): nothing was written to lose.
            ASSERT_EQ(committed, last) << "kill " << i;
            continue;
        }

        ASSERT_EQ(query(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"})
            << "kill " << i;
        int movedAside = 0;
        const int watch = eng::Log::addObserver([&](eng::LogLevel, std::string_view line) {
            if (line.find("moved it to") != std::string_view::npos) ++movedAside;
        });
        {
            eng::Log::setStderr(false);
            eng::PreferenceStore store(file);
            eng::Log::setStderr(true);
            const int round = store.GetInt("round", 0);
            EXPECT_GE(round, committed) << "kill " << i << ": a committed round was lost";
            EXPECT_LE(round, committed + 1) << "kill " << i;
            for (int k = 0; k < kKeys; ++k) {
                ASSERT_EQ(store.GetInt("key." + std::to_string(k), 0), round)
                    << "kill " << i << ": half a round";
            }
            last = round;
        }
        eng::Log::removeObserver(watch);
        EXPECT_EQ(movedAside, 0) << "kill " << i;
    }
    std::printf("[kill] store: %d kills, %d inside a write, %lld rounds committed\n", kills, inside,
                static_cast<long long>(last));
    EXPECT_GT(inside, kills / 4) << "too few kills landed inside a write to prove anything";
    munmap(shared, sizeof(Shared));
}

// Keys that only ever grow in play: unlock flags and levels.
std::map<std::string, long long> monotoneKeys(const fs::path& file) {
    std::map<std::string, long long> keys;
    for (const std::string& row :
         query(file,
               "SELECT key || '=' || value FROM prefs WHERE kind = 'int' AND (key LIKE "
               "'%Unlocked' OR key LIKE '%Speed' OR key IN ('deliveryBoxesCount', "
               "'pizzaBoxesStack', 'pizzaBoxUpgradeTexture', 'DeliveryBoyStack', 'FurnelloStack', "
               "'furnelloCapacity'))")) {
        const auto eq = row.rfind('=');
        if (eq != std::string::npos) keys[row.substr(0, eq)] = std::stoll(row.substr(eq + 1));
    }
    return keys;
}

TEST_F(KillTest, GameKilledMidPlayStartsCleanWithNothingGoneBackwards) {
    const fs::path file = dir / "prefs.sqlite3";
    // Buys whatever the balance allows, again and again: keys change all through the run.
    std::string script = "0.5 click UI/DeliveryMenuButton\n";
    const char* panels[] = {"BoySpeed", "BoyStack", "FurnelloCapacity", "FurnelloStack"};
    for (int t = 1; t < 20000; t += 5) {
        script += std::to_string(t) + " click UI/DeliveryMenu/" + panels[t % 4] + "/Buy\n";
        script += std::to_string(t + 1) + " tap-screen 270 700\n";
    }
    const std::string scriptFile = this->script(script);
    std::mt19937 rng(17);
    const int kills = std::max(1, killCount() / 4);
    unlockLine(1);  // pizzas run from the first second
    std::map<std::string, long long> before;
    for (int i = 0; i < kills; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string dataDir = dir.string();
            execl(SLICEWORK_BINARY, SLICEWORK_BINARY, "--headless", "--seconds", "1000000",
                  "--data-dir", dataDir.c_str(), "--script", scriptFile.c_str(), nullptr);
            _exit(127);
        }
        const int playMs = std::uniform_int_distribution<int>(150, 1600)(rng);
        std::this_thread::sleep_for(std::chrono::milliseconds(playMs / 2));
        // A loaded machine (or a sanitizer build) may still be starting the child.
        for (int wait = 0; wait < 500 && e2e::slurp(dir / "lock") != std::to_string(child) + "\n";
             ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Refused before it reads or writes anything: the monotone keys below would show a reset.
        const e2e::RunResult second = e2e::run("--headless --reset " + data() + " --seconds 5", 30);
        EXPECT_EQ(second.status, 1) << "kill " << i << "\n" << second.out;
        EXPECT_NE(second.out.find("is in use by another game (process " + std::to_string(child)),
                  std::string::npos)
            << second.out;
        std::this_thread::sleep_for(std::chrono::milliseconds(playMs - playMs / 2));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before its kill";

        ASSERT_EQ(query(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"})
            << "kill " << i;
        const std::map<std::string, long long> after = monotoneKeys(file);
        for (const auto& [key, value] : before) {
            EXPECT_GE(after.count(key) ? after.at(key) : -1, value) << key << " went backwards";
        }
        before = after;
        e2e::RunResult r = e2e::run("--headless " + data() + " --seconds 0.1");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("moved it to"), std::string::npos) << "kill " << i << "\n" << r.out;
        EXPECT_EQ(r.out.find("[error]"), std::string::npos) << "kill " << i << "\n" << r.out;
    }
    std::printf("[kill] game: %d kills mid-play, %zu monotone keys kept\n", kills, before.size());
}

}  // namespace
