#pragma once
// Key-value preferences kept in <data folder>/prefs.sqlite3, one table:
//   prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')),
//         value NOT NULL)
// - The whole table is loaded at open; every Get is served from memory.
// - 'int' is INTEGER (64-bit in the file, 32-bit here), 'float' is REAL (double precision, so
//   GetDouble sees what SetDouble stored), 'string' is TEXT. A Get under another kind than the
//   stored one returns the default; a Set replaces kind and value.
// - Sets only touch memory. Tick writes pending changes at most once per real second, Flush
//   (scene end, exit, destructor) writes them now; each write is one transaction in WAL mode,
//   so a crash loses at most the last second and never leaves a broken file.
// - Setting an existing int/float key does not allocate: the game sets keys every frame.
// - A file SQLite cannot read, or whose prefs table has other columns, is moved aside to
//   prefs.sqlite3.corrupt-<YYYYmmdd-HHMMSS> (with its -wal/-shm) and the game starts fresh.
//   Tick and Flush never throw.
// - A store that can be read but not written (a read-only file or folder, a full disk, a lock
//   held by another program) is played as it was saved: its keys are loaded, saveProblem() says
//   in a few words why nothing is saved, and every later Tick tries again (at most once a wall
//   second) until a write succeeds. A store that cannot be read at all is played fresh and
//   never written, so that what it holds is not overwritten by a fresh factory.
// - The file is never reached through a link, and a -wal or -shm beside it that is a link is
//   removed before SQLite could write through it. A database with tables of its own but no
//   prefs table is another program's: it is moved aside unchanged, never written.
// - At open the file must be a regular file of at most kMaxFileBytes that passes SQLite's
//   quick_check; anything else is moved aside the same way, never used as it is. Keys and
//   texts that are not UTF-8, or longer than kMaxTextBytes, are skipped with a log line.
// - Tick commits only when a second has passed on both clocks, game and wall: a headless run
//   at thousands of game seconds per wall second commits once a wall second, a player once a
//   second of play.
// - GetIntInRange / GetDoubleInRange read a stored value into the range the game can show: a
//   value outside it is logged once, clamped, and the clamped value is stored.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The local time as "YYYYMMDD-HHMMSS", for the names of store files moved aside.
std::string FileTimestamp();

enum class PrefKind : std::uint8_t { Int, Float, String };

class PreferenceStore {
  public:
    // What ForEach hands out; only the field matching kind is meaningful.
    struct Value {
        PrefKind kind = PrefKind::Int;
        std::int64_t intValue = 0;
        double floatValue = 0.0;
        std::string text;
    };

    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
    static constexpr std::size_t kMaxTextBytes = 4096;
    // Seconds on a monotonic clock; tests replace it.
    using WallClock = double (*)();

    explicit PreferenceStore(std::filesystem::path file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    double GetDouble(std::string_view key, double defaultValue = 0.0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    void SetInt(std::string_view key, int v);
    void SetFloat(std::string_view key, float v);
    void SetDouble(std::string_view key, double v);
    void SetString(std::string_view key, std::string_view v);

    // The stored int clamped into [lo, hi]; absent (or of another kind): defaultValue as is.
    int GetIntInRange(std::string_view key, int lo, int hi, int defaultValue = 0);
    // The stored float made finite and clamped into [lo, hi]; absent: defaultValue as is.
    double GetDoubleInRange(std::string_view key, double lo, double hi, double defaultValue = 0.0);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    void Tick(double gameSeconds);
    void setWallClock(WallClock clock);
    // Writes pending changes now; false when they could not be written (they stay pending).
    bool Flush();
    // The same at the end of a run: a failure is logged as the loss it is, not as a retry.
    bool FinalFlush();
    // Why progress is not being saved now, in a few words; empty while saves succeed.
    const std::string& saveProblem() const { return problem_; }
    bool hasUnsavedChanges() const { return dirty_; }
    std::int64_t failedWrites() const { return failedWrites_; }

    // Every key in key order: f(std::string_view key, const Value& value).
    template <class F>
    void ForEach(F&& f) const {
        for (const auto& [key, entry] : entries_) f(std::string_view(key), entry.value);
    }

    static std::string_view kindName(PrefKind kind);
    std::int64_t writeCount() const { return writeCount_; }
    // Counts DeleteKey and DeleteAll calls: a component that sets its keys only when their
    // values change sets them all again after a deletion.
    std::uint64_t deletions() const { return deletions_; }
    // A key's place in memory, for code that reads or writes the same keys every frame
    // (PrefSlot); only the store changes it.
    struct Entry {
        Value value;
        bool dirty = false;
    };
    // Where a key lives, null when absent. It stays there, and an absent key stays absent,
    // while keyLayout() is unchanged (it changes when a key is added or removed, or the table
    // is loaded).
    const Entry* Peek(std::string_view key) const;
    std::uint64_t keyLayout() const { return keyLayout_; }
    // SetInt, SetDouble and SetString into a key's place from Peek under the current
    // keyLayout(): no lookup by name (`key` only names it in a log line).
    void SetIntAt(const Entry& place, int v);
    void SetDoubleAt(const Entry& place, std::string_view key, double v);
    void SetStringAt(const Entry& place, std::string_view v);
    // Lookups of a key by its name so far: a steady frame should make none.
    std::uint64_t lookups() const { return lookups_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    enum class OpenResult { Ok, Corrupt, Failed };

    OpenResult open();
    OpenResult openReadOnly();
    bool prepareWrites();
    bool retryWrites();
    bool write(bool last);
    void setProblem(std::string problem, bool last);
    OpenResult checkSchema(bool& hasTable);
    OpenResult quickCheck();
    OpenResult load();
    OpenResult failure(int rc);
    void close();
    std::filesystem::path moveAside();
    Entry& entryFor(std::string_view key, bool& fresh);
    void markDirty(Entry& entry);
    void putInt(Entry& e, bool fresh, int v);
    void putDouble(Entry& e, bool fresh, double v);
    void putString(Entry& e, bool fresh, std::string_view v);
    bool run(sqlite3_stmt* stmt);
    const Value* find(std::string_view key, PrefKind kind) const;

    std::filesystem::path file_;
    std::map<std::string, Entry, std::less<>> entries_;
    // Hashed lookups into entries_ (the map keeps key order for ForEach): games read a few
    // keys every frame, and keys here share long prefixes that make tree compares slow.
    std::unordered_map<std::string_view, Entry*> index_;
    void indexAll();
    std::set<std::string, std::less<>> deleted_;  // removed since the last write
    std::uint64_t deletions_ = 0;
    mutable std::uint64_t lookups_ = 0;
    std::uint64_t keyLayout_;
    bool clearAll_ = false;  // DeleteAll since the last write
    bool dirty_ = false;
    double sinceWrite_ = 0.0;
    WallClock wallClock_;
    double lastWallWrite_ = 0.0;
    std::int64_t writeCount_ = 0;
    std::string openError_;
    int openCode_ = 0;     // SQLite's code for openError_
    std::string problem_;  // why saves fail now
    bool retry_ = false;   // entries hold the file's keys: writing them back is safe
    std::int64_t failedWrites_ = 0;
    bool finalFailed_ = false;  // the last flush failed and said so

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace eng
