/*
 * Writes log lines to stderr, a size-limited file and the observers, all from one shared state.
 * Each public function locks that state's mutex for its whole run, and helpers such as
 * rotateIfFull expect it to be held already. Without an open file, lines still reach stderr and
 * the observers.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace eng {
namespace {

struct LogState {
    // Start-up work on other threads logs too.
    std::mutex mutex;
    std::ofstream file;
    std::filesystem::path path;
    // Size of the current file, counted along with each write so that the disk is not asked every
    // time.
    std::uintmax_t bytes = 0;
    bool toStderr = true;
    std::int64_t errors = 0;
    int nextObserver = 1;
    std::vector<std::pair<int, Log::Observer>> observers;
};

LogState& state() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

// Tested after a write, so the file may pass the limit by its last line. The file is closed before
// it is renamed, and a failed rename does not throw: the file is then emptied in place, which
// still keeps the limit.
void rotateIfFull(LogState& s) {
    if (s.bytes < Log::kMaxFileBytes) return;
    s.file.close();
    std::error_code ec;
    std::filesystem::rename(s.path, s.path.parent_path() / "log.old.txt", ec);
    s.file.open(s.path, std::ios::trunc);
    s.bytes = 0;
}

}  // namespace

void Log::openFile(const std::filesystem::path& file) {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.file.close();
    s.path = file;
    std::error_code ec;
    // Opening a FIFO for writing waits for a reader, and a link leads to a file the game did
    // not make: only a plain file (or none) is logged to.
    const auto status = std::filesystem::symlink_status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        s.path.clear();
        // Printed directly because the mutex is held here and Log::error would lock it a second
        // time.
        std::fprintf(stderr, "[error] %s is not a regular file%s; the log is not kept on disk\n",
                     file.c_str(), std::filesystem::is_symlink(status) ? " but a link" : "");
        return;
    }
    s.bytes = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    s.file.open(file, std::ios::app);
    // A file left full by an earlier run is moved away before the first new line.
    rotateIfFull(s);
}

void Log::closeFile() {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.file.close();
}

void Log::setStderr(bool on) {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

void Log::write(LogLevel level, std::string_view line) {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    if (level == LogLevel::Error) ++s.errors;
    const char* p = prefix(level);
    // A string_view need not end in a zero byte, so its length is passed along.
    if (s.toStderr) std::fprintf(stderr, "%s%.*s\n", p, int(line.size()), line.data());
    if (s.file.is_open()) {
        s.file << p << line << '\n';
        // Flushed line by line, so that the last lines are not lost in the stream's buffer if the
        // process dies.
        s.file.flush();
        // Prefix, text and newline: a 10-character Info line counts 7 + 10 + 1 = 18 bytes.
        s.bytes += std::char_traits<char>::length(p) + line.size() + 1;
        rotateIfFull(s);
    }
    // Runs with the mutex held, so an observer must not call any Log function, including
    // removeObserver.
    for (auto& [id, observer] : s.observers) observer(level, line);
}

std::int64_t Log::errorCount() {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    return s.errors;
}
void Log::resetErrorCount() {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.errors = 0;
}

int Log::addObserver(Observer observer) {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.observers.emplace_back(s.nextObserver, std::move(observer));
    return s.nextObserver++;
}

void Log::removeObserver(int id) {
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    std::erase_if(s.observers, [id](const auto& p) { return p.first == id; });
}

}  // namespace eng
