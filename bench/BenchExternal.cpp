/*
 * Measures the app from outside, as a separate process: start-up times, figures of its window, and
 * the speed and peak memory of a long headless run. For start-up, MeasureExternal runs this same
 * binary again in --launch mode; LaunchAndTime then starts the app, turns its log lines into times
 * and prints one line that startupOnce reads back. The other runs leave a JSON summary, which is
 * read once the process has ended. Repeated runs are reduced to medians, and a part that fails
 * leaves its result empty and adds a sentence to problems.
 */
#include "BenchExternal.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "FactoryScene.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

// The same system-wide clock as the stamps in the app's start-up lines, so times from two
// processes can be subtracted.
double monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Takes a copy to sort. An even count averages the middle two, so {1, 3, 10, 20} gives 6.5; an
// empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0.0;
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// "... ended 31.0 ms after launch (monotonic 6242204935334 ns)"
bool parseStartupLine(const char* line, const char* what, double& stampMs, double& inProcessMs) {
    const char* at = std::strstr(line, what);
    if (!at) return false;
    at += std::strlen(what);
    long long ns = 0;
    // " ended" must follow the label directly, so the label "First frame" does not match a line
    // about the first frame of the game scene.
    if (std::sscanf(at, " ended %lf ms after launch (monotonic %lld ns)", &inProcessMs, &ns) != 2)
        return false;
    stampMs = static_cast<double>(ns) / 1e6;
    return true;
}

fs::path makeTempDir() {
    std::random_device rd;
    fs::path dir = fs::temp_directory_path() / ("slicework-bench-ext-" + std::to_string(rd()));
    fs::create_directories(dir);
    return dir;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    // Nothing can be escaped within single quotes, so a quote closes the string, adds \' and opens
    // it again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool onPath(const char* tool) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p = path;
    std::size_t start = 0;
    while (start <= p.size()) {
        // The last entry has no colon, so npos is cut to the length; start then passes it and the
        // loop ends. Empty entries are skipped.
        const std::size_t end = std::min(p.find(':', start), p.size());
        if (end > start && access((p.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Runs `command` (a shell line that ends in this binary's --launch mode) and reads its figures.
std::optional<Startup> startupOnce(const std::string& command) {
    FILE* out = popen(command.c_str(), "r");
    if (!out) return std::nullopt;
    Startup s;
    int got = 0;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
        // Counts complete result lines; exactly one is accepted, and only with a zero exit status
        // from the command.
        got +=
            std::sscanf(line, "first_ms=%lf game_ms=%lf inproc_ms=%lf whole_ms=%lf",
                        &s.firstFrameMs, &s.gameSceneFrameMs, &s.inProcessMs, &s.wholeFrameMs) == 4;
    }
    const int status = pclose(out);
    if (got != 1 || status != 0) return std::nullopt;
    return s;
}

// One failed run voids the set. Each figure has its own median, so the four may come from
// different runs.
std::optional<Startup> startup(const std::string& command, int runs) {
    std::vector<double> first, game, inProcess, whole;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Startup> s = startupOnce(command);
        if (!s) return std::nullopt;
        first.push_back(s->firstFrameMs);
        game.push_back(s->gameSceneFrameMs);
        inProcess.push_back(s->inProcessMs);
        whole.push_back(s->wholeFrameMs);
    }
    return Startup{median(first), median(game), median(inProcess), median(whole)};
}

// The game seconds are the run's own (its summary's), not the ones asked for: a run that
// stopped early must not look fast.
std::optional<HeadlessRun> headlessOnce(std::vector<std::string> args, const fs::path& summary) {
    std::error_code ec;
    // An old summary must go first, or a run that wrote none would be credited with its
    // predecessor's figures.
    fs::remove(summary, ec);
    args.insert(args.end(), {"--summary", summary.string()});
    std::vector<char*> argv;
    // These pointers reach into args, which must not change from here until the spawn.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double start = monotonicMs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, where getrusage would mix in the children waited
    // for before.
    if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
    const double wall = (monotonicMs() - start) / 1e3;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    std::ifstream in(summary);
    // Parsed without exceptions: a missing or broken file gives a discarded value.
    const nlohmann::json s = nlohmann::json::parse(in, nullptr, false);
    if (s.is_discarded() || !s.contains("game_seconds") || !s["game_seconds"].is_number()) {
        return std::nullopt;
    }
    // Linux counts ru_maxrss in KiB, hence the division.
    return HeadlessRun{s["game_seconds"].get<double>(), wall,
                       static_cast<double>(usage.ru_maxrss) / 1024.0};
}

std::optional<WindowRun> windowOnce(const std::string& command, const fs::path& summary) {
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(summary);
    const nlohmann::json s = nlohmann::json::parse(in, nullptr, false);
    if (s.is_discarded() || !s.contains("window")) return std::nullopt;
    const nlohmann::json& w = s["window"];
    // Averages over no steady frames would mean nothing, so such a run counts as failed.
    if (w.value("steady_frames", 0) <= 0) return std::nullopt;
    return WindowRun{
        w.value("fps", 0.0),           w.value("cpu_cores", 0.0), w.value("draw_calls", 0.0),
        w.value("ui_draw_calls", 0.0), w.value("triangles", 0.0), w.value("logic_ms", 0.0),
        w.value("submit_ms", 0.0),     w.value("swap_ms", 0.0),   w.value("render_scale", 1.0)};
}

// Medians figure by figure over `runs` runs of `seconds` game seconds; fullFactory: from a store
// with all four lines unlocked, else from a fresh one.
std::optional<WindowRun> window(const std::string& app, const fs::path& dir, bool fullFactory,
                                double seconds, int runs, bool oneCore = false) {
    const fs::path summary = dir / "window-summary.json";
    const fs::path data = dir / "window-data";
    // Goes after xvfb-run in the command, so the app is pinned and the virtual display is not.
    const std::string pin = oneCore ? "taskset -c 0 " : "";
    const std::string command = "xvfb-run -a -s '-screen 0 540x960x24' " + pin + quote(app) +
                                " --seconds " + std::to_string(seconds) + " --data-dir " +
                                quote(data.string()) + (fullFactory ? "" : " --reset") +
                                " --summary " + quote(summary.string()) + " >/dev/null 2>&1";
    std::vector<WindowRun> all;
    for (int i = 0; i < runs; ++i) {
        std::error_code ec;
        fs::remove_all(data, ec);
        // Written after the wipe; the command leaves out --reset in this case, so that the run
        // starts from this store.
        if (fullFactory) WriteFullFactoryData(data);
        std::optional<WindowRun> r = windowOnce(command, summary);
        if (!r) return std::nullopt;
        all.push_back(*r);
    }
    // Picks one field by member pointer and takes its median across the runs.
    auto med = [&](double WindowRun::*f) {
        std::vector<double> v;
        for (const WindowRun& r : all) v.push_back(r.*f);
        return median(v);
    };
    return WindowRun{
        med(&WindowRun::fps),         med(&WindowRun::cpuCores),  med(&WindowRun::drawCalls),
        med(&WindowRun::uiDrawCalls), med(&WindowRun::triangles), med(&WindowRun::logicMs),
        med(&WindowRun::submitMs),    med(&WindowRun::swapMs),    med(&WindowRun::renderScale)};
}

}  // namespace

External MeasureExternal(bool smoke, int runs) {
    External ext;
    const fs::path dir = makeTempDir();
    const std::string app = SLICEWORK_APP;
    // The path of the running binary, needed to start it again in --launch mode; it comes from
    // /proc, so this works on Linux only.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string data = (dir / "data").string();
    const std::string common = " --data-dir " + quote(data) + " --reset";

    // Long enough for the game scene, which comes after the start scene's loading bar.
    ext.headlessStartup = startup(
        quote(self) + " --launch " + quote(app) + " --headless --seconds 1.5" + common, runs);
    if (!ext.headlessStartup) ext.problems.push_back("headless start-up could not be measured");
#ifdef SLICEWORK_BENCH_WINDOW
    if (onPath("xvfb-run")) {
        // xvfb-run wraps the launcher, not the app alone, so the clock starts after the display's
        // own start-up.
        ext.windowStartup =
            startup("xvfb-run -a -s '-screen 0 1280x1024x24' " + quote(self) + " --launch " +
                        quote(app) + " --seconds 1.5" + common + " 2>/dev/null",
                    runs);
        if (!ext.windowStartup) ext.problems.push_back("window start-up could not be measured");
        // As on a first launch: every shader compiled afresh.
        ext.windowColdStartup =
            startup("MESA_SHADER_CACHE_DISABLE=true xvfb-run -a -s '-screen 0 1280x1024x24' " +
                        quote(self) + " --launch " + quote(app) + " --seconds 1.5" + common +
                        " 2>/dev/null",
                    runs);
        if (!ext.windowColdStartup)
            ext.problems.push_back(
                "window start-up with a cold shader cache could not be measured");
    } else {
        ext.problems.push_back("no xvfb-run: window start-up not measured");
    }
#endif

    const fs::path full = dir / "full-factory";
#ifdef SLICEWORK_BENCH_WINDOW
    // Needs no else: the missing tool has been noted above.
    if (onPath("xvfb-run")) {
        // Past the start-up part the summary leaves out (FramePhases::kSteadyFrom).
        const double windowSeconds = smoke ? 3.0 : 12.0;
        // Fewer repeats for the longer runs: 5 asked for give 3 here, and there is at least one.
        const int windowRuns = smoke ? 1 : std::max(1, runs - 2);
        ext.windowDefault = window(app, dir, false, windowSeconds, windowRuns);
        if (!ext.windowDefault) ext.problems.push_back("the window client could not be measured");
        ext.windowFull = window(app, dir, true, windowSeconds, windowRuns);
        if (!ext.windowFull)
            ext.problems.push_back("the window client on the full factory could not be measured");
        // Not in the smoke run: pinned to a core that the other tests share, three seconds
        // may not reach the steady part.
        if (!smoke && onPath("taskset")) {
            ext.windowFullOneCore = window(app, dir, true, windowSeconds, windowRuns, true);
            if (!ext.windowFullOneCore)
                ext.problems.push_back("the window client on one core could not be measured");
        }
    }
#endif
    const double seconds = smoke ? 60.0 : 3600.0;
    const std::vector<std::string> args{
        app, "--headless", "--seconds", std::to_string(seconds), "--data-dir", full.string()};
    std::vector<double> game, wall, rss;
    for (int i = 0; i < (smoke ? 1 : std::max(1, runs / 2)); ++i) {
        // Every run starts from the same progress: all four lines unlocked.
        WriteFullFactoryData(full);
        const std::optional<HeadlessRun> r = headlessOnce(args, dir / "hour-summary.json");
        if (!r) {
            ext.problems.push_back("the headless run of the full factory failed");
            // Runs that already succeeded still yield a result below.
            break;
        }
        // Up to a second short passes. A shorter run is noted but still kept, with the game
        // seconds it really played.
        if (r->gameSeconds < seconds - 1.0) {
            char what[128];
            std::snprintf(what, sizeof what,
                          "the headless run of the full factory stopped at %.1f of %.0f game s",
                          r->gameSeconds, seconds);
            ext.problems.push_back(what);
        }
        game.push_back(r->gameSeconds);
        wall.push_back(r->wallSeconds);
        rss.push_back(r->peakRssMB);
    }
    if (!wall.empty()) ext.hour = HeadlessRun{median(game), median(wall), median(rss)};
    std::error_code ec;
    // The error code is ignored: the figures are returned even if the folder cannot be removed.
    fs::remove_all(dir, ec);
    return ext;
}

// Expects argv to end in a null pointer and to start with the program's path, since posix_spawn
// does not search PATH.
int LaunchAndTime(char** argv) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The start-up lines are read from the child's stderr; its stdout is thrown away.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // Taken before the spawn, so creating the process counts.
    const double start = monotonicMs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy open the pipe would never report its end, and the loop below would hang after
    // the child exits.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return 1;
    }
    FILE* log = fdopen(pipeFds[0], "r");
    // -1 marks a required line not yet seen. whole starts at 0 and may stay so: it is then printed
    // as 0 without failing the run.
    double first = -1, game = -1, whole = 0, inProcess = 0, unused = 0;
    char line[1024];
    // Reads to the end even when all is found, as a full pipe would block the child.
    while (std::fgets(line, sizeof line, log)) {
        double stamp = 0;
        if (first < 0 && parseStartupLine(line, "First frame", stamp, inProcess) &&
            !std::strstr(line, "game scene")) {
            // A stamp of 6242204.9 ms and a start of 6242173.9 ms give 31.0 ms.
            first = stamp - start;
        } else if (game < 0 &&
                   parseStartupLine(line, "First frame of the game scene", stamp, unused)) {
            game = stamp - start;
        } else if (whole <= 0 && parseStartupLine(line, "First whole frame", stamp, unused)) {
            whole = stamp - start;
        }
    }
    fclose(log);
    int status = 0;
    waitpid(pid, &status, 0);
    if (first < 0 || game < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: no start-up lines (status %d)\n", argv[0], status);
        return 1;
    }
    // startupOnce reads this line back with the same format and needs all four fields, so the two
    // must change together.
    std::printf("first_ms=%.2f game_ms=%.2f inproc_ms=%.2f whole_ms=%.2f\n", first, game, inProcess,
                whole);
    return 0;
}

}  // namespace bench
