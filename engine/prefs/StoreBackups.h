#pragma once
// Copies of the preference store, taken at start before the store is opened:
// - Run() checks the store (header, integrity_check, a readable prefs table). A good store is
//   copied with SQLite's online backup into <backups>/prefs-N.sqlite3 (N one past the highest
//   there), and only the kKept newest copies stay. A copy is written under a temporary name and
//   renamed, so a crash never leaves a half copy under a backup's name.
// - A damaged store is moved aside (prefs.sqlite3.corrupt-<YYYYmmdd-HHMMSS>, with its -wal and
//   -shm, so a stale journal never meets the restored file) and the newest backup that passes
//   the same check is copied in its place; one log line says what was found and which backup
//   came back, or that none was good and the game starts fresh.
// - A store that cannot be checked now (locked, unreadable for permissions, not a regular
//   file) is left alone: no copy, no restore; the store's own open reports it.
// - Links are never followed: a store that is a link is not copied, a backups folder that is a
//   link is not used, and only plain files named prefs-N.sqlite3 in the real folder count as
//   copies (and are ever removed).
// Nothing here throws; failures are logged.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

class StoreBackups {
  public:
    static constexpr int kKept = 5;
    // The highest backup number taken as the game's: a start a second for thirty million years.
    static constexpr std::int64_t kMaxNumber = 1'000'000'000'000'000;

    enum class Outcome {
        NoStore,      // nothing to copy yet: a first start
        BackedUp,     // the store was good and a copy was taken
        Restored,     // the store was damaged; the newest good copy replaced it
        StartsFresh,  // the store was damaged and no copy was good
        Skipped,      // the store could not be checked now, or the copy failed
    };
    struct Result {
        Outcome outcome = Outcome::NoStore;
        std::filesystem::path backup;   // the copy taken or restored
        std::filesystem::path movedTo;  // where a damaged store went
    };

    enum class Health { Good, Damaged, Unknown };
    struct Check {
        Health health = Health::Unknown;
        std::string reason;  // why it is not Good
    };

    StoreBackups(std::filesystem::path store, std::filesystem::path dir);

    Result Run();
    // The backups present, oldest first.
    std::vector<std::filesystem::path> List() const;
    static Check Examine(const std::filesystem::path& file);
    // SQLite's online backup of `from` into a new file `to`; false with a reason on failure.
    static bool Copy(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string& error);

  private:
    struct Numbered {
        std::int64_t n;
        std::filesystem::path file;
    };
    std::vector<Numbered> numbered() const;
    bool realFolder() const;
    Result backUp();
    Result restore(const std::string& reason);
    void prune();
    std::filesystem::path moveAside();

    std::filesystem::path store_;
    std::filesystem::path dir_;
};

}  // namespace eng
