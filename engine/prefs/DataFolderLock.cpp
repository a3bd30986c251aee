#include "engine/prefs/DataFolderLock.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace eng {

#ifdef __EMSCRIPTEN__

DataFolderLock::~DataFolderLock() = default;

bool DataFolderLock::Acquire(const std::filesystem::path&, std::string&) {
    return true;
}

#else

namespace {

// The process id written by the holder, or empty.
std::string holderOf(int fd) {
    char buf[32] = {};
    const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return {};
    std::string pid(buf, static_cast<std::size_t>(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    for (char c : pid) {
        if (c < '0' || c > '9') return {};
    }
    return pid;
}

}  // namespace

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock; the file stays for the next game
}

bool DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& message) {
    if (fd_ >= 0) return true;
    const std::filesystem::path file = folder / kFileName;
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    // A read-only folder or lock file: a read descriptor locks as well.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && access(folder.c_str(), W_OK) != 0) {
        // Nothing can be written here, so no game can lose progress here either.
        message = "the data folder " + folder.string() + " is read-only; it is not locked";
        return true;
    }
    if (fd < 0) {
        const int err = errno;
        message = "cannot lock the data folder " + folder.string() + ": " + file.string() +
                  (err == ELOOP ? " is a link, which the game does not follow"
                                : std::string(" cannot be opened (") + std::strerror(err) + ")");
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        message = "cannot lock the data folder " + folder.string() + ": " + file.string() +
                  " is not a regular file";
        return false;
    }
    // flock, not fcntl: fcntl locks are per process and any close of the file would drop them.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        const std::string pid = holderOf(fd);
        close(fd);
        if (err == EWOULDBLOCK) {
            message = "the data folder " + folder.string() + " is in use by another game" +
                      (pid.empty() ? std::string() : " (process " + pid + ")") +
                      "; one data folder serves one game at a time";
        } else {
            message =
                "cannot lock the data folder " + folder.string() + " (" + std::strerror(err) + ")";
        }
        return false;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // The id is a courtesy for the message above; a folder that cannot take it still locks.
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
    return true;
}

#endif

}  // namespace eng
