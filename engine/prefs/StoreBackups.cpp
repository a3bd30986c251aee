/*
 * Checks the preference database, then either adds a numbered copy of it to a backup folder or,
 * when it is damaged, moves it aside and puts back the newest copy that passes the same check. Run
 * decides from the verdict of Examine, which also judges each backup that restore tries. Both
 * directions go through Copy into a temporary name and then a rename, so an interrupted copy does
 * not sit under a final name. Run belongs before a PreferenceStore opens the file, because restore
 * renames it and that class moves a corrupt file aside itself.
 */
#include "engine/prefs/StoreBackups.h"

#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <fstream>
#include <system_error>
#include <utility>

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "prefs-";
constexpr std::string_view kSuffix = ".sqlite3";

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX, 779, masks
// to 11, which is SQLITE_CORRUPT. A busy or permission code gives false, so a store that is merely
// locked does not count as damaged.
bool isCorrupt(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// Closes on every path out.
struct Db {
    // sqlite3_open_v2 can hand back a handle even when it fails, and closing null does nothing, so
    // the destructor needs no test.
    sqlite3* db = nullptr;
    ~Db() { sqlite3_close_v2(db); }
};

// Errors are ignored; a missing file is not one. The journals go too, because SQLite would take a
// leftover one as belonging to a new database of the same name.
void removeWithJournal(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(file.string() + suffix, ec);
}

}  // namespace

StoreBackups::StoreBackups(fs::path store, fs::path dir)
    : store_(std::move(store)), dir_(std::move(dir)) {}

// Damaged makes Run move the store away, so it is kept for evidence in the content: a wrong
// header, a corruption code or a failed integrity check. Whatever merely prevents the check is
// Unknown. Run compares some of the reason texts word for word, so change them in both places.
StoreBackups::Check StoreBackups::Examine(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (ec || !fs::exists(st)) return {Health::Unknown, "absent"};
    // Whatever a link points at is not the game's to check, copy or replace.
    if (fs::is_symlink(st)) return {Health::Unknown, "a link"};
    // A FIFO or a device would block the read below.
    if (!fs::is_regular_file(st)) return {Health::Unknown, "not a regular file"};
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return {Health::Unknown, "cannot be read"};
        static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
        char head[sizeof kMagic] = {};
        in.read(head, sizeof head);
        if (in.gcount() == 0) return {Health::Unknown, "empty"};
        // A file of 1 to 15 bytes is too short for the header and counts as damaged, unlike an
        // empty one.
        if (in.gcount() != std::streamsize(sizeof head) ||
            !std::equal(head, head + sizeof head, kMagic))
            return {Health::Damaged, "not an SQLite database"};
    }
    Db d;
    // Read-write: a journal left by a crash is rolled in as the store itself would do.
    int rc =
        sqlite3_open_v2(file.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK)
        return {isCorrupt(rc) ? Health::Damaged : Health::Unknown, sqlite3_errstr(rc)};
    // A lock held longer than these 100 ms ends in a busy code, hence Unknown.
    sqlite3_busy_timeout(d.db, 100);
    std::string verdict;
    // The argument 1 stops the check at the first problem, so the callback receives either "ok" or
    // that problem. If no row came, verdict would stay empty and count as damage.
    rc = sqlite3_exec(
        d.db, "PRAGMA integrity_check(1)",
        [](void* out, int n, char** values, char**) {
            if (n > 0 && values[0] != nullptr) *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &verdict, nullptr);
    if (rc != SQLITE_OK) {
        return {isCorrupt(rc) ? Health::Damaged : Health::Unknown, sqlite3_errmsg(d.db)};
    }
    if (verdict != "ok") return {Health::Damaged, "integrity check: " + verdict};
    // A sound database without a prefs table fails here with a plain SQL error, so it is Unknown:
    // neither backed up nor replaced.
    rc = sqlite3_exec(d.db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return {isCorrupt(rc) ? Health::Damaged : Health::Unknown, sqlite3_errmsg(d.db)};
    }
    return {Health::Good, {}};
}

// On false, error says why and a half-written file may remain at the destination; both callers
// then remove it with its journals.
bool StoreBackups::Copy(const fs::path& from, const fs::path& to, std::string& error) {
    removeWithJournal(to);
    Db src, dst;
    // Read-write even though only read: a read-only connection cannot open a WAL file whose
    // -shm is gone.
    int rc = sqlite3_open_v2(from.c_str(), &src.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(to.c_str(), &dst.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errstr(rc);
        return false;
    }
    sqlite3_backup* b = sqlite3_backup_init(dst.db, "main", src.db, "main");
    if (b == nullptr) {
        error = sqlite3_errmsg(dst.db);
        return false;
    }
    // -1 copies all pages in one call. Anything but SQLITE_DONE fails, a busy source included,
    // with no second try. The finish call releases the backup on failure too, and must precede the
    // journal change on the destination.
    rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errstr(rc);
        return false;
    }
    // A copy is one plain file: no journal beside it to lose when it is moved.
    rc = sqlite3_exec(dst.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(dst.db);
        return false;
    }
    return true;
}

// Also true when the folder does not exist yet, which lets backUp create it.
bool StoreBackups::realFolder() const {
    std::error_code ec;
    return !fs::is_symlink(fs::symlink_status(dir_, ec));
}

// Sorted by number, not by name, so 10 follows 9. The list is empty for a missing or linked
// folder, and then restore finds no candidates and prune deletes nothing.
std::vector<StoreBackups::Numbered> StoreBackups::numbered() const {
    std::vector<Numbered> found;
    std::error_code ec;
    if (!realFolder()) return found;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        // Only plain files can be copies this game wrote; a link is never followed.
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        const std::string name = it->path().filename().string();
        if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
            !name.ends_with(kSuffix))
            continue;
        const char* first = name.data() + kPrefix.size();
        const char* last = name.data() + name.size() - kSuffix.size();
        std::int64_t n = 0;
        // In "prefs-12.sqlite3" the range holds "12". Requiring the parse to end at last rejects
        // "12a"; a minus sign does parse, hence the test for n < 0.
        auto [end_, err] = std::from_chars(first, last, n);
        // Numbers the game never reaches are not its copies (and one past them would overflow).
        if (err != std::errc() || end_ != last || n < 0 || n > kMaxNumber) continue;
        found.push_back({n, it->path()});
    }
    std::sort(found.begin(), found.end(),
              [](const Numbered& a, const Numbered& b) { return a.n < b.n; });
    return found;
}

std::vector<fs::path> StoreBackups::List() const {
    std::vector<fs::path> files;
    for (auto& b : numbered()) files.push_back(b.file);
    return files;
}

StoreBackups::Result StoreBackups::Run() {
    const Check c = Examine(store_);
    switch (c.health) {
        case Health::Good:
            return backUp();
        case Health::Damaged:
            return restore(c.reason);
        case Health::Unknown:
            break;
    }
    // Nothing has been saved yet in these cases, so no warning is logged.
    if (c.reason == "absent" || c.reason == "empty") return {Outcome::NoStore, {}, {}};
    Log::warn(
        "prefs: no backup of {} this start: it {}", store_.string(),
        c.reason == "cannot be read" || c.reason == "not a regular file" || c.reason == "a link"
            ? "is " + c.reason
            : "cannot be checked (" + c.reason + ")");
    return {Outcome::Skipped, {}, {}};
}

StoreBackups::Result StoreBackups::backUp() {
    std::error_code ec;
    if (!realFolder()) {
        Log::warn("prefs: no backup this start: {} is a link, which the game does not follow",
                  dir_.string());
        return {Outcome::Skipped, {}, {}};
    }
    fs::create_directories(dir_, ec);
    const auto existing = numbered();
    // One past the highest number, not the count: with 4, 5 and 6 present the next is 7, so a
    // pruned number is not taken again while a later copy exists.
    const std::int64_t n = existing.empty() ? 1 : existing.back().n + 1;
    const fs::path target =
        dir_ / (std::string(kPrefix) + std::to_string(n) + std::string(kSuffix));
    const fs::path partial = target.string() + ".partial";
    std::string why;
    if (!Copy(store_, partial, why)) {
        removeWithJournal(partial);
        Log::warn("prefs: could not back up {} to {} ({})", store_.string(), target.string(), why);
        return {Outcome::Skipped, {}, {}};
    }
    // The ".partial" ending keeps an unfinished copy out of numbered(); the rename makes it count.
    fs::rename(partial, target, ec);
    if (ec) {
        removeWithJournal(partial);
        Log::warn("prefs: could not back up {} to {} ({})", store_.string(), target.string(),
                  ec.message());
        return {Outcome::Skipped, {}, {}};
    }
    prune();
    return {Outcome::BackedUp, target, {}};
}

// Runs after the new copy has its final name. Adding kKept to i avoids the unsigned wrap that
// size() - kKept would give with few files: were kKept 5, seven copies would lose indexes 0 and 1,
// and three would lose none.
void StoreBackups::prune() {
    auto all = numbered();
    std::error_code ec;
    for (std::size_t i = 0; i + kKept < all.size(); ++i) fs::remove(all[i].file, ec);
}

// Returns the new path, or an empty one when the store could not be renamed and is still in place.
fs::path StoreBackups::moveAside() {
    const std::string base = store_.string() + ".corrupt-" + FileTimestamp();
    fs::path target = base;
    std::error_code ec;
    // A rename can replace an existing file, so a taken name gets "-1", "-2" and so on.
    for (int i = 1; fs::exists(target, ec); ++i) target = base + "-" + std::to_string(i);
    fs::rename(store_, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path from = store_.string() + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target.string() + suffix, ec);
        // A -wal left here would be applied by SQLite to the restored store, so it is deleted if
        // it cannot follow the damaged file.
        if (ec) fs::remove(from, ec);
    }
    return target;
}

// The damaged file must be out of the way first, since the rename below would overwrite it. If it
// cannot be moved, nothing is restored.
StoreBackups::Result StoreBackups::restore(const std::string& reason) {
    const fs::path moved = moveAside();
    if (moved.empty()) {
        Log::error("prefs: {} is damaged ({}) and cannot be moved aside; no backup restored",
                   store_.string(), reason);
        return {Outcome::Skipped, {}, {}};
    }
    auto all = numbered();
    std::string skipped;  // the backups passed over, for the log line
    auto passedOver = [&] { return skipped.empty() ? skipped : " (passed over " + skipped + ")"; };
    // Newest first, to lose the least progress. A backup that fails the check, the copy or the
    // rename is noted, and the next older one is tried.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const Check c = Examine(it->file);
        std::string why = c.reason;
        if (c.health == Health::Good) {
            // Built beside the store, so the rename stays within one folder.
            const fs::path partial = store_.string() + ".restoring";
            std::error_code ec;
            if (Copy(it->file, partial, why)) {
                fs::rename(partial, store_, ec);
                if (!ec) {
                    Log::error(
                        "prefs: {} failed its integrity check ({}); moved it to {} and restored "
                        "the backup {}{}",
                        store_.string(), reason, moved.string(), it->file.string(), passedOver());
                    return {Outcome::Restored, it->file, moved};
                }
                why = ec.message();
            }
            removeWithJournal(partial);
        }
        // Builds text such as "prefs-7.sqlite3: not an SQLite database, prefs-6.sqlite3: empty".
        skipped += (skipped.empty() ? "" : ", ") + it->file.filename().string() + ": " + why;
    }
    Log::error(
        "prefs: {} failed its integrity check ({}); moved it to {}; no good backup{}, the game "
        "starts fresh",
        store_.string(), reason, moved.string(), passedOver());
    return {Outcome::StartsFresh, {}, moved};
}

}  // namespace eng
