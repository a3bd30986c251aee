#pragma once
// One game per data folder. Acquire() takes an exclusive lock on <folder>/lock for the life of
// the object; the system drops it when the process ends in any way, so a crash never leaves the
// folder locked. The file holds the holder's process id, which a refused start names.
// - The lock file is opened without following a link, and never handed to child processes.
// - In a browser there are no other processes on the folder: Acquire() always succeeds.
#include <filesystem>
#include <string>

namespace eng {

class DataFolderLock {
  public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // False with a message for the player (naming the folder, and the running game's process
    // id when it can be read) when another game holds the folder or the lock cannot be taken.
    // True without holding the lock (and a message to log) for a folder nothing can be written
    // in: no lock file can be made there, and no game can lose progress there.
    bool Acquire(const std::filesystem::path& folder, std::string& message);
    bool held() const { return fd_ >= 0; }

    static constexpr const char* kFileName = "lock";

  private:
    int fd_ = -1;
};

}  // namespace eng
