/*
 * Keeps typed preferences in memory and writes the changed ones to an SQLite file. The constructor
 * reads the whole file into entries_, so later reads touch memory only. Setting or deleting a key
 * changes memory, notes what changed and raises dirty_; Tick() then has it all written in one
 * transaction, no more than about once a second. index_ points into entries_, and keyLayout_ grows
 * whenever those places may have changed, which PrefSlot checks before it uses a place it kept.
 * While the file cannot be written, play goes on from memory and write() tries to open it again as
 * long as retry_ allows.
 */
#include "engine/prefs/PreferenceStore.h"

#include "engine/core/InputCheck.h"
#include "engine/core/Log.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>
#include <utility>

namespace eng {
namespace {

// checkSchema() holds the same columns and must change with this. `value` has no type, so SQLite
// keeps an integer, a float or a text as it was bound, and load() can compare that type with
// `kind`.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
    "('int','float','string')), value NOT NULL)";

// A flush runs on the main thread; better to retry next second than to stall a frame.
constexpr int kBusyTimeoutMs = 100;

// Extended codes keep the primary code in their low byte, so SQLITE_CORRUPT_INDEX counts as
// SQLITE_CORRUPT here.
bool isCorrupt(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool sameText(const unsigned char* a, std::string_view b) {
    return a != nullptr && std::string_view(reinterpret_cast<const char*>(a)) == b;
}

// SQL takes type and collation names in any case. Only ASCII letters are folded, whatever the
// locale.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// SQLite opens (and on close deletes) a -wal beside any file it is given, so a file that is
// plainly not a database is caught before SQLite sees it: its journal survives the move aside.
bool hasForeignHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that is missing or cannot be read is left for SQLite to judge.
    if (!in) return false;
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    char head[sizeof kMagic] = {};
    in.read(head, sizeof head);
    if (in.gcount() == 0) return false;  // empty: SQLite makes it a database
    // A file of 1 to 15 bytes is too short to hold the header and counts as foreign too.
    return in.gcount() != std::streamsize(sizeof head) ||
           !std::equal(head, head + sizeof head, kMagic);
}

// A steady clock: setting the system's time neither hurries a write nor holds it back.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Why the file at `file` cannot be a store before SQLite opens it, or empty. A FIFO or device
// would block or feed bytes without end.
std::string refusedFile(const std::filesystem::path& file) {
    std::error_code ec;
    // The link itself is looked at, not its target, so a link is refused as no regular file.
    const auto status = std::filesystem::symlink_status(file, ec);
    // Nothing there is no reason to refuse: open() creates a missing store.
    if (ec || !std::filesystem::exists(status)) return {};
    if (!std::filesystem::is_regular_file(status)) return "not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size > PreferenceStore::kMaxFileBytes) {
        return "larger than " + std::to_string(PreferenceStore::kMaxFileBytes >> 20) + " MB";
    }
    return {};
}

// The file as an SQLite URI: the characters a URI gives a meaning are escaped.
std::string fileUri(const std::filesystem::path& file) {
    // '%' has to be escaped as well, or a name with "%20" in it would be decoded: "a%20b?.db"
    // becomes "file:a%2520b%3f.db".
    std::string uri = "file:";
    for (char c : file.string()) {
        if (c == '%') {
            uri += "%25";
        } else if (c == '?') {
            uri += "%3f";
        } else if (c == '#') {
            uri += "%23";
        } else {
            uri += c;
        }
    }
    return uri;
}

// The status is the link's own, so a link whose target is gone is found as well.
bool isLink(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec));
}

// SQLite opens the journals beside the store by name and would write through a link there.
void removeLinkedJournals(const std::filesystem::path& file) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path j = file.string() + suffix;
        // Only links go: a regular journal may hold changes that are not in the store's file yet.
        if (!isLink(j)) continue;
        std::error_code ec;
        std::filesystem::remove(j, ec);
        Log::warn("prefs: removed {}, a link the game did not make{}", j.string(),
                  ec ? " (failed: " + ec.message() + ")" : std::string());
    }
}

// What a player is told when the store cannot be written: a few words.
std::string describeFailure(sqlite3* db, int rc, const std::filesystem::path& file) {
    // Without a connection there is no system error to ask for, and an I/O failure is told in
    // general words.
    const int sysErr = db != nullptr ? sqlite3_system_errno(db) : 0;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program holds the save file";
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            // The folder is asked first: SQLite makes its journals beside the store, so a writable
            // file in a read-only folder still takes no writes.
            if (access(folder.c_str(), W_OK) != 0) return "the data folder is read-only";
            if (access(file.c_str(), F_OK) == 0 && access(file.c_str(), W_OK) != 0)
                return "the save file is read-only";
            return "the save file cannot be written";
        case SQLITE_IOERR:
            if (sysErr == ENOSPC) return "the disk is full";
            if (sysErr == EDQUOT) return "the disk quota is used up";
            if (sysErr == EFBIG) return "the file size limit is reached";
            if (sysErr == EROFS) return "the disk is read-only";
            if (sysErr != 0) return std::string("a disk error (") + std::strerror(sysErr) + ")";
            return "a disk error";
        default:
            return sqlite3_errstr(rc);
    }
}

}  // namespace

// Local time to the second, in characters that suit a file name. Two calls within one second give
// the same text, which moveAside() allows for.
std::string FileTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32] = {};
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Each store's key layouts count from a number of its own: a store made where another was
// freed is not taken for it.
static std::uint64_t firstKeyLayout() {
    static std::atomic<std::uint64_t> stores{0};
    // The first store counts from 4294967296 and the second from 8589934592, which leaves each
    // 2^32 changes before it would reach the next one's numbers. No layout is ever 0, the value an
    // unused PrefSlot starts with.
    return (stores.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
}

// Tries to open the file for writing; a corrupt one is moved aside and a new one opened in its
// place; if opening fails, the file is read without writing. A corrupt file that cannot be moved
// skips the read-only try. When nothing works the store is empty and problem_ says why.
PreferenceStore::PreferenceStore(std::filesystem::path file)
    : file_(std::move(file)),
      keyLayout_(firstKeyLayout()),
      wallClock_(steadySeconds),
      lastWallWrite_(steadySeconds()) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

    if (isLink(file_)) {
        // Another program's file, most likely: neither read nor written through the link.
        problem_ = "the save file is a link";
        Log::error(
            "prefs: {} is a link, which the game does not follow; play starts fresh and "
            "progress is not saved",
            file_.string());
        return;
    }
    removeLinkedJournals(file_);
    OpenResult r = open();
    if (r == OpenResult::Corrupt) {
        const std::string reason = openError_;
        // The connection has to go before the rename, or SQLite would hold the moved file and its
        // journals open.
        close();
        const std::filesystem::path moved = moveAside();
        if (moved.empty()) {
            openError_ = reason + ", and it could not be moved aside";
        } else {
            Log::error("prefs: {} is unreadable ({}); moved it to {}, the game starts fresh",
                       file_.string(), reason, moved.string());
            r = open();
        }
    }
    if (r == OpenResult::Failed) {
        // Cannot be opened for writing (a read-only folder, a lock): the save is still played.
        close();
        r = openReadOnly();
    }
    if (r == OpenResult::Ok) {
        // Ok means that the progress was read, not that it can be written: open() and
        // openReadOnly() both return it with problem_ set when writing failed.
        if (!problem_.empty()) {
            Log::error(
                "prefs: cannot write {} ({}); play goes on from the saved progress, which "
                "is not saved until a write succeeds",
                file_.string(), problem_);
        }
        return;
    }
    // openCode_ is 0 when the file was turned away by this class's own checks rather than by an
    // SQLite error; openError_ is then the reason. This comes before close(), since a connection
    // still open can name the system's error.
    problem_ = openCode_ != 0 ? describeFailure(db_, openCode_, file_) : openError_;
    Log::error("prefs: cannot open {} ({}); play starts fresh and progress is not saved",
               file_.string(), openError_);
    close();
    // A load that broke off may have left some rows. They all go, so that play does not start from
    // part of a save.
    entries_.clear();
    index_.clear();
    ++keyLayout_;
}

PreferenceStore::~PreferenceStore() {
    try {
        FinalFlush();
    } catch (...) {
        // Only the logger can throw here (out of memory); the file is still consistent.
    }
    close();
}

// Notes the error and sorts it: Corrupt has the constructor move the file aside, Failed has it try
// reading only. Call it before close(), because the message belongs to the connection.
PreferenceStore::OpenResult PreferenceStore::failure(int rc) {
    openError_ = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    openCode_ = rc;
    return isCorrupt(rc) ? OpenResult::Corrupt : OpenResult::Failed;
}

// Starts from an empty store, so it can run again after a bad file was moved away. When a check or
// the load fails, the connection is left open for the caller to close. If only the writes cannot
// be prepared, what was read is kept and the result is still Ok.
PreferenceStore::OpenResult PreferenceStore::open() {
    openError_.clear();
    openCode_ = 0;
    entries_.clear();
    index_.clear();
    ++keyLayout_;
    if (std::string why = refusedFile(file_); !why.empty()) {
        openError_ = why;
        return OpenResult::Corrupt;
    }
    // After refusedFile(), since opening a FIFO to read its header would block.
    if (hasForeignHeader(file_)) {
        openError_ = "not an SQLite database";
        return OpenResult::Corrupt;
    }
    int rc =
        sqlite3_open_v2(file_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when the open fails. Its message is copied
        // first, then it must be closed.
        const OpenResult r = failure(rc);
        close();
        return r;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Read everything before the first write, so a file that turns out bad is moved aside as
    // it was found.
    if (OpenResult r = quickCheck(); r != OpenResult::Ok) return r;
    bool hasTable = false;
    if (OpenResult r = checkSchema(hasTable); r != OpenResult::Ok) return r;
    if (hasTable) {
        if (OpenResult r = load(); r != OpenResult::Ok) return r;
    } else if (std::error_code ec; std::filesystem::file_size(file_, ec) > 0 && !ec) {
        // Such a file holds no tables at all: checkSchema() turns away a database that has others
        // but not this one.
        Log::warn("prefs: {} holds no prefs table; play starts fresh", file_.string());
    }
    // The file has been read in full, so a later write cannot replace progress that was never
    // seen. That is what lets write() try again.
    retry_ = true;
    // A null db_ is what sends the next write() through retryWrites().
    if (!prepareWrites()) close();
    return OpenResult::Ok;
}

// Reads the store through a connection that cannot write and closes it again, so db_ is null even
// on success and the next write has to open the file anew. The error of the failed open is kept
// aside, because failure() overwrites it during these tries.
PreferenceStore::OpenResult PreferenceStore::openReadOnly() {
    const int why = openCode_;
    const std::string whyText = openError_;
    entries_.clear();
    index_.clear();
    ++keyLayout_;
    // Without its -wal, a WAL file in a folder that takes no -shm opens only as immutable, which
    // is then the truth: nothing else writes it while this game holds the folder.
    std::error_code ec;
    // A missing journal sets ec and counts as empty.
    auto holds = [&](const char* suffix) {
        const std::uintmax_t size = std::filesystem::file_size(file_.string() + suffix, ec);
        return !ec && size > 0;
    };
    // An empty journal (left by the failed open just now) holds nothing to miss.
    const bool journal = holds("-wal") || holds("-journal");
    for (const bool immutable : {false, true}) {
        // An immutable open ignores the journals: with data in one of them, the newest changes
        // would be missed or a half-finished write read.
        if (immutable && journal) break;
        const std::string uri = fileUri(file_) + (immutable ? "?immutable=1" : "");
        int rc =
            sqlite3_open_v2(uri.c_str(), &db_,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
        OpenResult r = rc == SQLITE_OK ? quickCheck() : failure(rc);
        bool hasTable = false;
        if (r == OpenResult::Ok) r = checkSchema(hasTable);
        if (r == OpenResult::Ok && hasTable) r = load();
        close();
        if (r == OpenResult::Ok) {
            // The connection that could not write is closed by now, so the reason comes from its
            // code and the access rights of the file and folder.
            problem_ = describeFailure(nullptr, why, file_);
            retry_ = true;
            return r;
        }
        entries_.clear();
        index_.clear();
        ++keyLayout_;
    }
    // The first reason stays: it says why the file could not be opened as it is.
    openCode_ = why;
    openError_ = whyText;
    return OpenResult::Failed;
}

// Makes the connection ready to write and proves it by taking the write lock once. Each step runs
// only if those before it succeeded, so rc carries the first failure to the end. On false,
// statements already prepared stay until the caller's close().
bool PreferenceStore::prepareWrites() {
    std::string mode;
    int rc = sqlite3_exec(
        db_, "PRAGMA journal_mode=WAL",
        [](void* out, int n, char** values, char**) {
            if (n > 0 && values[0] != nullptr) *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &mode, nullptr);
    if (rc == SQLITE_OK && mode != "wal")
        Log::warn("prefs: {} runs in '{}' journal mode", file_.string(), mode);
    // In WAL mode NORMAL does not sync at every commit: a power cut may lose the last commits but
    // leaves the database consistent.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);

    // The table has to exist before a statement that names it can be prepared. BEGIN IMMEDIATE
    // takes the write lock at once, so another program's lock shows at the start of a transaction
    // and not halfway through.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (auto [stmt, sql] : statements) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    }
    // A file that opens but refuses a write lock (read-only, another program's lock) is found
    // now, not at the first save.
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(begin_);
        sqlite3_reset(begin_);
        if (rc == SQLITE_DONE) {
            // Undone at once: with a transaction still open, the BEGIN of the first real write
            // would fail.
            rc = sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK || rc == SQLITE_DONE) {
        problem_.clear();
        return true;
    }
    // Both texts are read from the connection, so they are taken before the callers close it.
    problem_ = describeFailure(db_, rc, file_);
    openError_ = sqlite3_errmsg(db_);
    openCode_ = rc;
    return false;
}

// A store opened without writes: try again to open it for writing, without reading it anew.
bool PreferenceStore::retryWrites() {
    if (db_ != nullptr) return true;
    if (!retry_) return false;
    removeLinkedJournals(file_);
    // What stands at this name is no longer something a store can be, so retry_ is dropped and the
    // tries end for good.
    if (isLink(file_) || !refusedFile(file_).empty()) {
        problem_ = "the save file was replaced";
        retry_ = false;
        return false;
    }
    // Without SQLITE_OPEN_CREATE, unlike open(): this store was read before, so a file that is
    // gone is a failure and not a fresh start.
    int rc =
        sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        problem_ = describeFailure(db_, rc, file_);
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (prepareWrites()) {
        // Every key once: what the file held was read before; the rest are the changes.
        for (auto& [key, entry] : entries_) entry.dirty = true;
        return true;
    }
    close();
    return false;
}

PreferenceStore::OpenResult PreferenceStore::quickCheck() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // A failed prepare leaves stmt null, and finalizing null does nothing.
        sqlite3_finalize(stmt);
        return failure(rc);
    }
    std::string verdict;
    if ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        if (t) verdict = reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure(rc);
    if (verdict != "ok") {
        // Kept to one line of at most 120 characters, since it ends up in a log message.
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        openError_ = "quick_check: " + verdict.substr(0, 120);
        return OpenResult::Corrupt;
    }
    return OpenResult::Ok;
}

// Tells three cases apart: the expected table, a database with nothing in it (Ok with hasTable
// false), and anything else, which is Corrupt and gets moved aside. load() and the upsert count on
// the columns and the key's uniqueness checked here.
PreferenceStore::OpenResult PreferenceStore::checkSchema(bool& hasTable) {
    struct Column {
        std::string_view name, type;
        bool notNull, primaryKey;
    };
    // In table order. notNull is a demand only where it is true: SQLite lets a TEXT primary key be
    // NULL, which is why load() skips null keys.
    static constexpr Column kColumns[] = {
        {"key", "TEXT", false, true},
        {"kind", "TEXT", true, false},
        {"value", "", true, false},
    };
    sqlite3_stmt* stmt = nullptr;
    // A table that does not exist gives no rows, so n stays 0. In a row, column 1 is the name, 2
    // the type, 3 the NOT NULL flag and 5 the place in the primary key.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return failure(rc);
    }
    std::size_t n = 0;
    bool matches = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Further columns are only counted; the count alone then fails the table below.
        if (n < std::size(kColumns)) {
            const Column& c = kColumns[n];
            auto text = [&](int i) {
                const unsigned char* t = sqlite3_column_text(stmt, i);
                return t ? std::string_view(reinterpret_cast<const char*>(t)) : std::string_view();
            };
            matches = matches && text(1) == c.name && equalsNoCase(text(2), c.type) &&
                      (sqlite3_column_int(stmt, 5) != 0) == c.primaryKey &&
                      (!c.notNull || sqlite3_column_int(stmt, 3) != 0);
        }
        ++n;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return failure(rc);
    hasTable = n != 0;
    if (hasTable && matches && n == std::size(kColumns)) {
        // Keys are told apart byte by byte: under a folding collation two keys would meet.
        rc = sqlite3_prepare_v2(db_,
                                "SELECT x.coll FROM pragma_index_list('prefs') AS l, "
                                "pragma_index_xinfo(l.name) AS x WHERE l.origin = 'pk' AND "
                                "x.key = 1 AND x.name = 'key'",
                                -1, &stmt, nullptr);
        std::string collation;
        if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            if (t) collation = reinterpret_cast<const char*>(t);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure(rc);
        // If no row came back the name is empty and does not match either.
        matches = equalsNoCase(collation, "BINARY");
    }
    if (hasTable && (n != std::size(kColumns) || !matches)) {
        openError_ = "the prefs table has an unexpected layout";
        return OpenResult::Corrupt;
    }
    if (!hasTable) {
        // Tables of another program: its file, moved aside whole rather than written into.
        rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr);
        std::int64_t objects = 0;
        if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW)
            objects = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW) return failure(rc);
        // With no objects at all the database is new, and prepareWrites() adds the table.
        if (objects > 0) {
            openError_ = "another program's database: it has no prefs table";
            return OpenResult::Corrupt;
        }
    }
    return OpenResult::Ok;
}

// Fills entries_ from the rows whose value fits their kind. A row that is passed over stays in the
// file until its key is set or DeleteAll() is written. A failure midway leaves the rows read so
// far, which the callers clear.
PreferenceStore::OpenResult PreferenceStore::load() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return failure(rc);
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(stmt, 0);
        if (key == nullptr) continue;
        // The length is asked after the text, as SQLite requires, and is passed on because the
        // text may contain NUL bytes.
        std::string k(reinterpret_cast<const char*>(key), sqlite3_column_bytes(stmt, 0));
        if (k.size() > kMaxTextBytes || !IsValidUtf8(k)) {
            // The key cannot be named in clear: it is what is wrong.
            Log::warn("prefs: ignoring a key of {} bytes in {} that is not short UTF-8 text",
                      k.size(), file_.string());
            continue;
        }
        const unsigned char* kind = sqlite3_column_text(stmt, 1);
        // Asked before any call that could convert the value, after which SQLite no longer defines
        // the answer.
        const int type = sqlite3_column_type(stmt, 2);
        Value v;
        if (sameText(kind, "int") && type == SQLITE_INTEGER) {
            v.kind = PrefKind::Int;
            // Kept in all 64 bits: GetInt() clamps only what it returns, so 3000000000 reads as
            // 2147483647 while the row stays as it is.
            v.intValue = sqlite3_column_int64(stmt, 2);
        } else if (sameText(kind, "float") && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            // A whole number is accepted too, so a row edited by hand to 2 reads as 2.0.
            v.kind = PrefKind::Float;
            v.floatValue = sqlite3_column_double(stmt, 2);
        } else if (sameText(kind, "string") && type == SQLITE_TEXT) {
            v.kind = PrefKind::String;
            const unsigned char* t = sqlite3_column_text(stmt, 2);
            v.text.assign(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt, 2));
            if (v.text.size() > kMaxTextBytes || !IsValidUtf8(v.text)) {
                Log::warn("prefs: ignoring '{}' in {}: its text is not UTF-8 of at most {} bytes",
                          k, file_.string(), kMaxTextBytes);
                continue;
            }
        } else {
            // Hand-edited, most likely; a Set of the key overwrites the row.
            Log::warn("prefs: ignoring '{}' in {}: its value does not match its kind", k,
                      file_.string());
            continue;
        }
        // Not dirty, since the file already holds it: the next write carries only what changes
        // from here on.
        entries_.insert_or_assign(std::move(k), Entry{std::move(v), false});
    }
    sqlite3_finalize(stmt);
    indexAll();
    if (rc != SQLITE_DONE) return failure(rc);
    return OpenResult::Ok;
}

// Can be called again or with nothing open, as SQLite ignores null in both calls. The statements
// go first: a connection closed with live statements lingers until they are finalized. The values
// in memory stay.
void PreferenceStore::close() {
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Renames the store within its own folder and returns the new path, or an empty one if the store
// could not be renamed. The connection must be closed before.
std::filesystem::path PreferenceStore::moveAside() {
    const std::string base = file_.string() + ".corrupt-" + FileTimestamp();
    std::filesystem::path target = base;
    std::error_code ec;
    // Two bad files within one second must not overwrite each other.
    for (int i = 1; std::filesystem::exists(target, ec); ++i)
        target = base + "-" + std::to_string(i);

    // The store goes first: if it cannot be moved, its journals have not been parted from it.
    std::filesystem::rename(file_, target, ec);
    if (ec) return {};
    // The siblings keep their suffix so the moved file still opens with its journal.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path from = file_.string() + suffix;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, target.string() + suffix, ec);
        if (ec) std::filesystem::remove(from, ec);  // a stale journal would poison the new file
    }
    return target;
}

// The index holds views of the keys and pointers to the entries inside entries_, so whatever adds
// or removes an entry must change both and raise keyLayout_. Room for twice the keys spares
// rehashing while new ones are added.
void PreferenceStore::indexAll() {
    index_.clear();
    ++keyLayout_;
    index_.reserve(entries_.size() * 2);
    for (auto& [key, entry] : entries_) index_.emplace(std::string_view(key), &entry);
}

// A key stored as another kind counts as absent: GetInt() of a float gives the default and leaves
// the float alone.
const PreferenceStore::Value* PreferenceStore::find(std::string_view key, PrefKind kind) const {
    ++lookups_;
    auto it = index_.find(key);
    if (it == index_.end() || it->second->value.kind != kind) return nullptr;
    return &it->second->value;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = find(key, PrefKind::Int);
    if (!v) return defaultValue;
    return int(std::clamp<std::int64_t>(v->intValue, INT_MIN, INT_MAX));
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = find(key, PrefKind::Float);
    return v ? float(v->floatValue) : defaultValue;
}

double PreferenceStore::GetDouble(std::string_view key, double defaultValue) const {
    const Value* v = find(key, PrefKind::Float);
    return v ? v->floatValue : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = find(key, PrefKind::String);
    return std::string(v ? std::string_view(v->text) : defaultValue);
}

// Gives the entry whatever its kind, or null. The pointer may be kept only while keyLayout() stays
// the same, because a deletion or a new load destroys entries.
const PreferenceStore::Entry* PreferenceStore::Peek(std::string_view key) const {
    ++lookups_;
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second;
}

// Mends as well as reads: 150 asked for within 0..100 returns 100 and stores it, so the next read
// finds nothing to warn about. An absent key gives the default, neither clamped nor stored. lo
// must not be above hi.
int PreferenceStore::GetIntInRange(std::string_view key, int lo, int hi, int defaultValue) {
    const Value* v = find(key, PrefKind::Int);
    if (!v) return defaultValue;
    if (v->intValue >= lo && v->intValue <= hi) return int(v->intValue);
    const int clamped = int(std::clamp<std::int64_t>(v->intValue, lo, hi));
    // Logged before SetInt(), which overwrites the very value v points to.
    Log::warn("prefs: '{}' holds {}, outside {}..{}; {} is used and stored", key, v->intValue, lo,
              hi, clamped);
    SetInt(key, clamped);
    return clamped;
}

// Works as GetIntInRange() does, both ends included: 1.5 within 0..1 returns 1 and stores it.
double PreferenceStore::GetDoubleInRange(std::string_view key, double lo, double hi,
                                         double defaultValue) {
    const Value* v = find(key, PrefKind::Float);
    if (!v) return defaultValue;
    if (v->floatValue >= lo && v->floatValue <= hi) return v->floatValue;
    // NaN is never stored (SetDouble refuses it); infinities clamp to their end.
    const double clamped = std::clamp(v->floatValue, lo, hi);
    Log::warn("prefs: '{}' holds {}, outside {}..{}; {} is used and stored", key, v->floatValue, lo,
              hi, clamped);
    SetDouble(key, clamped);
    return clamped;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    ++lookups_;
    return index_.contains(key);
}

// Finds or adds the entry a Set writes to. `fresh` tells the put functions that the key is new:
// its first value must be stored even if it equals what an empty entry holds, such as 0.
PreferenceStore::Entry& PreferenceStore::entryFor(std::string_view key, bool& fresh) {
    ++lookups_;
    if (auto found = index_.find(key); found != index_.end()) {
        fresh = false;
        return *found->second;
    }
    fresh = true;
    auto it = entries_.emplace(std::string(key), Entry{}).first;
    // The view is of the key inside entries_, since the caller's text may not live as long.
    index_.emplace(std::string_view(it->first), &it->second);
    ++keyLayout_;
    // A key deleted and set again before a write needs no delete any more: the upsert replaces its
    // old row.
    if (auto d = deleted_.find(key); d != deleted_.end()) deleted_.erase(d);
    return it->second;
}

// The entry's flag picks the rows to write, and dirty_ tells whether there is anything to write at
// all; a deletion raises only dirty_.
void PreferenceStore::markDirty(Entry& entry) {
    entry.dirty = true;
    dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, int v) {
    bool fresh = false;
    Entry& e = entryFor(key, fresh);  // before fresh is read
    putInt(e, fresh, v);
}

// Its own entry, handed out read-only.
void PreferenceStore::SetIntAt(const Entry& place, int v) {
    // The place must be this store's own and still current, as PrefSlot checks by the key layout.
    // An entry that was found is not new, hence false.
    putInt(const_cast<Entry&>(place), false, v);
}

void PreferenceStore::putInt(Entry& e, bool fresh, int v) {
    // Setting the same value every frame causes no write. A change of kind counts as a change: the
    // float 1.0 set to the integer 1 is stored anew.
    if (!fresh && e.value.kind == PrefKind::Int && e.value.intValue == v) return;
    e.value.kind = PrefKind::Int;
    e.value.intValue = v;
    e.value.text.clear();
    markDirty(e);
}

// A double holds every float exactly, so GetFloat() returns the value that was set.
void PreferenceStore::SetFloat(std::string_view key, float v) {
    SetDouble(key, double(v));
}

// SQLite stores NaN as NULL, which the table refuses: the write would fail forever.
static bool refusedDouble(std::string_view key, double v) {
    if (!std::isnan(v)) return false;
    Log::warn("prefs: ignoring NaN for '{}'", key);
    return true;
}

void PreferenceStore::SetDouble(std::string_view key, double v) {
    // Refused before entryFor(), so that a NaN does not add an empty key.
    if (refusedDouble(key, v)) return;
    bool fresh = false;
    Entry& e = entryFor(key, fresh);  // before fresh is read
    putDouble(e, fresh, v);
}

void PreferenceStore::SetDoubleAt(const Entry& place, std::string_view key, double v) {
    if (!refusedDouble(key, v)) putDouble(const_cast<Entry&>(place), false, v);
}

void PreferenceStore::putDouble(Entry& e, bool fresh, double v) {
    // Bitwise, so that -0.0 replaces 0.0.
    if (!fresh && e.value.kind == PrefKind::Float &&
        std::bit_cast<std::uint64_t>(e.value.floatValue) == std::bit_cast<std::uint64_t>(v))
        return;
    e.value.kind = PrefKind::Float;
    e.value.floatValue = v;
    e.value.text.clear();
    markDirty(e);
}

void PreferenceStore::SetString(std::string_view key, std::string_view v) {
    bool fresh = false;
    Entry& e = entryFor(key, fresh);  // before fresh is read
    putString(e, fresh, v);
}

void PreferenceStore::SetStringAt(const Entry& place, std::string_view v) {
    putString(const_cast<Entry&>(place), false, v);
}

void PreferenceStore::putString(Entry& e, bool fresh, std::string_view v) {
    if (!fresh && e.value.kind == PrefKind::String && e.value.text == v) return;
    e.value.kind = PrefKind::String;
    e.value.text.assign(v);
    markDirty(e);
}

// Deleting a key that is not in memory leaves nothing to write. Otherwise the key is kept in
// deleted_ until a write has removed its row.
void PreferenceStore::DeleteKey(std::string_view key) {
    ++deletions_;
    ++lookups_;
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    // The index goes first, because its view is of the text that leaves entries_ just below.
    index_.erase(std::string_view(it->first));
    ++keyLayout_;
    // After DeleteAll() the next write empties the whole table anyway, so single keys need no
    // delete of their own.
    if (!clearAll_)
        deleted_.insert(std::move(entries_.extract(it).key()));
    else
        entries_.erase(it);
    dirty_ = true;
}

// The file changes only at the next write. clearAll_ stands in for every deletion noted so far,
// and keys set after this are written after the table is emptied, in the same transaction.
void PreferenceStore::DeleteAll() {
    ++deletions_;
    index_.clear();
    ++keyLayout_;
    entries_.clear();
    deleted_.clear();
    clearAll_ = true;
    dirty_ = true;
}

// A write waits for a second of game time and a second of real time. At ten times the speed a game
// second passes in 0.1 s, and the wall clock then holds the write back; while no game time passes,
// sinceWrite_ does not grow.
void PreferenceStore::Tick(double gameSeconds) {
    if (gameSeconds > 0.0) sinceWrite_ += gameSeconds;
    if (!dirty_ || sinceWrite_ < 1.0) return;
    if (wallClock_() - lastWallWrite_ < 1.0) return;
    Flush();
}

void PreferenceStore::setWallClock(WallClock clock) {
    wallClock_ = clock;
    // Taken again from the new clock, since two clocks may count from different starts and their
    // difference would mean nothing.
    lastWallWrite_ = clock();
}

// Runs a prepared statement once and makes it ready for the next use, after a failure too. The
// bindings are cleared because the texts are bound without a copy and may be gone by then.
bool PreferenceStore::run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool PreferenceStore::Flush() {
    return write(false);
}

bool PreferenceStore::FinalFlush() {
    // Told once: the destructor's flush after a failed one at exit has nothing new to say.
    if (finalFailed_ && !dirty_) return true;
    // The changes are still unwritten, so this fails again without another try or another message.
    if (finalFailed_) return false;
    finalFailed_ = !write(true);
    return !finalFailed_;
}

void PreferenceStore::setProblem(std::string problem, bool last) {
    ++failedWrites_;
    // Compared before problem_ takes the new text, or every failure would look like a repeated
    // one.
    const bool news = problem != problem_;
    problem_ = std::move(problem);
    if (last) {
        Log::error("prefs: the last changes could not be written to {} ({}); they are lost",
                   file_.string(), problem_);
    } else if (news) {
        // Once per cause: the same failure every second says nothing new.
        Log::error(
            "prefs: writing {} failed ({}); progress is not saved, trying again every "
            "second",
            file_.string(), problem_);
    }
}

// Writes all pending changes in one transaction, and returns true when there are none. The marks
// and deletions are dropped only after the commit, so a failed attempt leaves everything to be
// written by the next.
bool PreferenceStore::write(bool last) {
    if (!dirty_) return true;
    // A failed attempt also waits a second, so a locked file is not hammered every frame.
    sinceWrite_ = 0.0;
    lastWallWrite_ = wallClock_();
    if (db_ == nullptr && !retryWrites()) {
        if (!retry_) {
            // Never written: a fresh factory must not overwrite a save it could not read.
            if (last) {
                Log::error("prefs: progress of this run is not saved ({})", problem_);
                ++failedWrites_;
            }
            return false;
        }
        setProblem(problem_, last);
        return false;
    }

    // Once a step fails, `ok` skips the rest down to the rollback.
    bool ok = run(begin_);
    // Deletions come before the upserts: the other way round, a key set after DeleteAll() would be
    // wiped with the old ones.
    if (ok && clearAll_) ok = run(deleteAll_);
    for (auto it = deleted_.begin(); ok && it != deleted_.end(); ++it) {
        // SQLITE_STATIC makes no copy: the key stays in deleted_ until run() has let go of it.
        sqlite3_bind_text(delete_, 1, it->data(), int(it->size()), SQLITE_STATIC);
        ok = run(delete_);
    }
    for (auto it = entries_.begin(); ok && it != entries_.end(); ++it) {
        if (!it->second.dirty) continue;
        const Value& v = it->second.value;
        sqlite3_bind_text(upsert_, 1, it->first.data(), int(it->first.size()), SQLITE_STATIC);
        const std::string_view kind = kindName(v.kind);
        sqlite3_bind_text(upsert_, 2, kind.data(), int(kind.size()), SQLITE_STATIC);
        switch (v.kind) {
            case PrefKind::Int:
                sqlite3_bind_int64(upsert_, 3, v.intValue);
                break;
            case PrefKind::Float:
                sqlite3_bind_double(upsert_, 3, v.floatValue);
                break;
            case PrefKind::String:
                sqlite3_bind_text(upsert_, 3, v.text.data(), int(v.text.size()), SQLITE_STATIC);
                break;
        }
        ok = run(upsert_);
    }
    if (ok) ok = run(commit_);
    if (!ok) {
        // Read before the rollback, which would replace the error kept by the connection.
        const int rc = sqlite3_extended_errcode(db_);
        std::string why = describeFailure(db_, rc, file_);
        // If BEGIN failed, or SQLite rolled back by itself as it may on a full disk, no
        // transaction is open and there is nothing to undo.
        if (sqlite3_get_autocommit(db_) == 0) run(rollback_);
        setProblem(std::move(why), last);
        return false;
    }

    // The file now holds every entry, so all the marks go at once.
    for (auto& [key, entry] : entries_) entry.dirty = false;
    deleted_.clear();
    clearAll_ = false;
    dirty_ = false;
    ++writeCount_;
    if (!problem_.empty()) {
        Log::info("prefs: {} is written again; progress is saved", file_.string());
        problem_.clear();
    }
    return true;
}

// These words are stored in the file: the table's CHECK accepts no others and load() compares with
// them, so changing one would make it pass over the rows already saved.
std::string_view PreferenceStore::kindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::String:
            return "string";
    }
    return "";
}

}  // namespace eng
