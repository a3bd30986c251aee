#pragma once
// The engine log: every line goes to stderr (unless muted) and to log.txt in the data folder.
// - log.txt is bounded: past kMaxFileBytes the file is moved to log.old.txt and begun anew.
// - errorCount() counts every Error line since start (the headless summary reports it).
// - Observers see each line after it is written; they must not log from inside the call.
// - Any thread may log and lines never interleave, but observers run on the logging thread:
//   work on other threads logs only while no scene (whose observers read game state) runs.
#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

    static void openFile(const std::filesystem::path& file);
    static void closeFile();
    static void setStderr(bool on);
    static void write(LogLevel level, std::string_view line);
    static std::int64_t errorCount();
    static void resetErrorCount();

    using Observer = std::function<void(LogLevel, std::string_view)>;
    // Returns an id for removeObserver.
    static int addObserver(Observer observer);
    static void removeObserver(int id);

    template <class... A>
    static void info(fmt::format_string<A...> f, A&&... a) {
        writeFormatted(LogLevel::Info, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void warn(fmt::format_string<A...> f, A&&... a) {
        writeFormatted(LogLevel::Warning, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void error(fmt::format_string<A...> f, A&&... a) {
        writeFormatted(LogLevel::Error, f, std::forward<A>(a)...);
    }

  private:
    template <class... A>
    static void writeFormatted(LogLevel level, fmt::format_string<A...> f, A&&... a) {
        fmt::memory_buffer buf;
        fmt::format_to(std::back_inserter(buf), f, std::forward<A>(a)...);
        write(level, std::string_view(buf.data(), buf.size()));
    }
};

}  // namespace eng
