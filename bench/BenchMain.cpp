// slicework_bench: the Google Benchmark run, and with --report a table of every figure beside
// its target (medians of repeated runs, plus the real binary's start-up, speed and memory).
//   slicework_bench [benchmark flags]   the benchmarks alone
//   slicework_bench --report            repeated runs, the real binary's runs, the table
//   slicework_bench --smoke             every benchmark and run for a moment (CI); never timed
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchExternal.h"
#include "BenchReport.h"

namespace {

// Keeps each benchmark's figures (the median when runs are repeated) for the table.
class Capture : public benchmark::ConsoleReporter {
  public:
    // Colour is asked for only when stdout is a terminal, so a piped or saved table holds no
    // escape codes.
    Capture() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    // Prints the runs as usual, then files them for rows(). A later run of the same name replaces
    // the earlier one, so with plain repetitions the median, which the library reports after the
    // single runs, is what stays.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // A benchmark that ended in an error leaves no entry, so has() is false and its rows
            // are left out instead of showing zeros. The flag makes main return 1.
            if (r.error_occurred) {
                failed = true;
                continue;
            }
            // Sized benchmarks are told apart by their argument: "BM_BeltsSized/8".
            const std::string name =
                r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            // An empty aggregate name marks a single run. Mean, deviation and the other aggregates
            // are dropped, or they would overwrite the median under the same key. The key also
            // leaves out settings such as a fixed iteration count, so "BM_AllocationsPerFrame" is
            // found by its plain name.
            if (r.aggregate_name.empty() || r.aggregate_name == "median") figures[name] = r;
        }
    }
    bool has(const std::string& name) const { return figures.count(name) != 0; }
    // An unknown benchmark or counter reads as 0, so rows() asks has() before it uses a
    // benchmark's figures.
    double counter(const std::string& name, const std::string& key) const {
        auto it = figures.find(name);
        if (it == figures.end()) return 0.0;
        auto c = it->second.counters.find(key);
        return c == it->second.counters.end() ? 0.0 : c->second.value;
    }
    // The adjusted time is per iteration in the benchmark's own unit. Dividing by the unit's
    // multiplier gives seconds, and 1e6 turns those into microseconds: 2 ms is 2 / 1e3 * 1e6 =
    // 2000.
    double microseconds(const std::string& name) const {
        auto it = figures.find(name);
        if (it == figures.end()) return 0.0;
        return it->second.GetAdjustedRealTime() /
               benchmark::GetTimeUnitMultiplier(it->second.time_unit) * 1e6;
    }
    std::map<std::string, Run> figures;
    bool failed = false;
};

// One line of the table, already formatted. The verdict points at a string literal, so it needs no
// owner and stays valid when rows are copied.
struct Row {
    std::string figure, measured, target;
    const char* verdict;  // "ok", "MISS" or "" for figures without a target
};

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A comparison with NaN is false, so a figure that came out as 0 / 0 is shown as MISS.
const char* verdict(bool ok) {
    return ok ? "ok" : "MISS";
}

// Rows are printed in the order they are pushed here, and a benchmark or run without a result adds
// none. Leading spaces in a figure's name mark a detail of the row above it.
std::vector<Row> rows(const Capture& c, const bench::External& e) {
    std::vector<Row> out;
    if (c.has("BM_Belts")) {
        const double us = c.counter("BM_Belts", "us_per_step");
        const double entries = c.counter("BM_Belts", "entries");
        // Verdicts here and below compare the unrounded value, not the text: 5.534 is printed as
        // 5.53 and is still a MISS.
        out.push_back(
            {"belts: us per step (30 000 steps)", fixed(us, 2), "<= 5.53", verdict(us <= 5.53)});
        out.push_back({"belts: x faster than the reference 553 us", fixed(553.0 / us, 1) + "x",
                       ">= 100x", verdict(553.0 / us >= 100)});
        if (c.has("BM_BeltsFlat")) {
            const double flat = c.counter("BM_BeltsFlat", "us_per_step");
            out.push_back({"belts: flat-array version, us per step", fixed(flat, 2), "", ""});
            // The verdict multiplies where the text divides: 5.0 over 2.6 shows 1.92x and passes
            // because 5.0 <= 5.2.
            out.push_back({"belts: engine over flat arrays", fixed(us / flat, 2) + "x", "<= 2x",
                           verdict(us <= 2 * flat)});
        }
        // The counts check that the run did the expected work, so a step that is fast because it
        // did less shows up. Whole numbers of this size are exact in a double, which makes ==
        // sound.
        out.push_back(
            {"belts: trigger entries", fixed(entries, 0), "47104", verdict(entries == 47104)});
        const double inFlight = c.counter("BM_Belts", "in_flight");
        out.push_back(
            {"belts: items in flight", fixed(inFlight, 0), "240", verdict(inFlight == 240)});
        const double shortItems = c.counter("BM_Belts", "recycled_short");
        out.push_back({"belts: recycled items short of stage 8 (of " +
                           fixed(c.counter("BM_Belts", "recycled"), 0) + ")",
                       fixed(shortItems, 0), "0", verdict(shortItems == 0)});
        out.push_back({"  FixedUpdate per step, profiled (us)",
                       fixed(c.counter("BM_Belts", "fixed_update_us"), 2), "", ""});
        out.push_back({"  physics and triggers per step, profiled (us)",
                       fixed(c.counter("BM_Belts", "physics_us"), 2), "", ""});
        // The bracketed reference sits in the target column for comparison only, so the verdict
        // stays empty.
        out.push_back({"belts: peak resident memory (MB)",
                       fixed(c.counter("BM_Belts", "peak_rss_MB"), 1), "(ref. 57)", ""});
    }
    // The sized copies, each beside the flat version of the same size.
    for (int belts : {8, 16, 32, 64, 128}) {
        // The size forms the argument part of the key that ReportRuns builds: 8 looks up
        // "BM_BeltsSized/8" and "BM_BeltsFlatSized/8".
        const std::string size = std::to_string(belts);
        const std::string engine = "BM_BeltsSized/" + size, flat = "BM_BeltsFlatSized/" + size;
        // Both versions are needed, since the rows compare one with the other; a benchmark filter
        // may have run just one.
        if (!c.has(engine) || !c.has(flat)) continue;
        const double us = c.counter(engine, "us_per_step"), floor = c.counter(flat, "us_per_step");
        out.push_back({"belts x" + size + ": us per step (flat " + fixed(floor, 1) + ")",
                       fixed(us, 1), "", ""});
        out.push_back({"  engine over flat arrays, " + size + " belts", fixed(us / floor, 2) + "x",
                       "<= 2x", verdict(us <= 2 * floor)});
        // The target is the flat version's own count, not a constant: the time ratio above means
        // little unless both handled the same entries.
        const double entries = c.counter(engine, "entries");
        out.push_back({"  trigger entries, engine = flat", fixed(entries, 0),
                       fixed(c.counter(flat, "entries"), 0),
                       verdict(entries == c.counter(flat, "entries"))});
    }
    const std::string ff = "BM_FullFactoryFrame";
    if (c.has(ff)) {
        // One iteration is one call of Frame, so this is the time of a single frame. The limit is
        // 1e6 us / (4000 * 60) = 4.17 us.
        const double frame = c.microseconds(ff);
        // 4000 game seconds a wall second at 60 frames a game second.
        out.push_back(
            {"factory frame: us per frame", fixed(frame, 2), "<= 4.17", verdict(frame <= 4.17)});
        // This and the split below come from a separate profiled run, so they include the cost of
        // the clock reads and need not add up to the frame time above.
        out.push_back({"  logic per frame, profiled (us)", fixed(c.counter(ff, "logic_us"), 2),
                       "<= 50", verdict(c.counter(ff, "logic_us") <= 50)});
        // In each run this is the sum of the next two rows. Medians are taken counter by counter,
        // so the printed parts can differ slightly from the printed sum.
        out.push_back(
            {"  fixed-step work per frame (us)", fixed(c.counter(ff, "fixed_us"), 2), "", ""});
        out.push_back({"    FixedUpdate (us)", fixed(c.counter(ff, "fixed_update_us"), 2), "", ""});
        out.push_back(
            {"    physics and triggers (us)", fixed(c.counter(ff, "physics_us"), 2), "", ""});
        out.push_back({"  frame work, Update (us)", fixed(c.counter(ff, "update_us"), 2), "", ""});
        out.push_back({"  tweens (us)", fixed(c.counter(ff, "tweens_us"), 2), "", ""});
        out.push_back({"  routines (us)", fixed(c.counter(ff, "routines_us"), 2), "", ""});
        out.push_back({"  delayed calls (us)", fixed(c.counter(ff, "invokes_us"), 2), "", ""});
        out.push_back({"  starts and end of frame (us)",
                       fixed(c.counter(ff, "start_us") + c.counter(ff, "end_frame_us"), 2), "",
                       ""});
        // Divided by the number of fixed steps, not by frames as the rows above are.
        out.push_back(
            {"factory: us per fixed step", fixed(c.counter(ff, "us_per_fixed_step"), 2), "", ""});
        const double lookups = c.counter(ff, "store_lookups_per_frame");
        // One lookup in 3600 frames is 0.00028, printed as 0.000 but still a MISS, because the
        // verdict wants exactly zero.
        out.push_back({"factory: stored keys looked up by name per frame", fixed(lookups, 3), "0",
                       verdict(lookups == 0)});
        // The rate counter divides by CPU time, while the frame row uses real time, so the two can
        // disagree near the limit. The rounded 4.17 us alone would give 3997 here.
        out.push_back({"factory: game s per wall s, steady state",
                       fixed(c.counter(ff, "game_s_per_wall_s"), 0), ">= 4000",
                       verdict(c.counter(ff, "game_s_per_wall_s") >= 4000)});
    }
    const std::string late = "BM_LateFactoryFrame";
    if (c.has(late)) {
        const double frame = c.microseconds(late);
        out.push_back({"late-game factory (the greedy bot before its franchise): us per frame",
                       fixed(frame, 2), "", ""});
        out.push_back(
            {"    physics and triggers (us)", fixed(c.counter(late, "physics_us"), 2), "", ""});
        const double lookups = c.counter(late, "store_lookups_per_frame");
        out.push_back({"  stored keys looked up by name per frame", fixed(lookups, 3), "0",
                       verdict(lookups == 0)});
        // The late-game frame has no limit of its own; it is judged against the preset factory, so
        // this row needs both benchmarks. 5.0 us over 4.0 us is 1.25x and passes.
        if (c.has(ff)) {
            const double ratio = frame / c.microseconds(ff);
            out.push_back({"  late-game over the preset full factory", fixed(ratio, 2) + "x",
                           "<= 1.3x", verdict(ratio <= 1.3)});
        }
    }
    if (c.has("BM_DefaultSceneFrame")) {
        out.push_back({"default scene (one line): us per frame",
                       fixed(c.microseconds("BM_DefaultSceneFrame"), 2), "", ""});
    }
    if (e.hour) {
        const double speed = e.hour->gameSeconds / e.hour->wallSeconds;
        // The name carries the game time really run, which is shorter in a smoke run. At the
        // limit, 3600 game seconds take 0.9 s of wall time.
        out.push_back({"headless: game s per wall s, " + fixed(e.hour->gameSeconds, 0) +
                           " s of the full factory (binary)",
                       fixed(speed, 0), ">= 4000", verdict(speed >= 4000)});
        out.push_back({"memory: peak resident, that run (MB)", fixed(e.hour->peakRssMB, 1), "<= 64",
                       verdict(e.hour->peakRssMB <= 64)});
    }
    auto window = [&](const char* what, const std::optional<bench::WindowRun>& w) {
        if (!w) return;
        const std::string head = std::string("window, ") + what + ", 540x960 llvmpipe: ";
        out.push_back({head + "frames per second", fixed(w->fps, 1), ">= 59 (cap 60)",
                       verdict(w->fps >= 59.0)});
        out.push_back({head + "CPU cores busy", fixed(w->cpuCores, 2), "<= 1.00",
                       verdict(w->cpuCores <= 1.0)});
        out.push_back({"  3D draw calls + GUI draw calls per frame",
                       fixed(w->drawCalls, 1) + " + " + fixed(w->uiDrawCalls, 0), "", ""});
        out.push_back({"  3D triangles per frame", fixed(w->triangles, 0), "", ""});
        // The share applies to each side, so 0.75 means 405 x 720 pixels, about 56% of the
        // window's area.
        out.push_back({"  3D drawn at, of the window's width and height (frame budget)",
                       fixed(w->renderScale, 2), "", ""});
        out.push_back(
            {"  logic / draw submission / swap (ms)",
             fixed(w->logicMs, 2) + " / " + fixed(w->submitMs, 2) + " / " + fixed(w->swapMs, 2), "",
             ""});
    };
    window("default scene", e.windowDefault);
    window("full factory", e.windowFull);
    window("full factory on one core", e.windowFullOneCore);
    auto startup = [&](const char* what, const std::optional<bench::Startup>& s) {
        if (!s) return;
        out.push_back({std::string("start-up, ") + what + ": launch to first frame (ms)",
                       fixed(s->firstFrameMs, 1), "<= 150", verdict(s->firstFrameMs <= 150)});
        // Zero means there is no such figure, as in a headless run, so the row is left out.
        if (s->wholeFrameMs > 0)
            out.push_back({std::string("  launch to first frame with its text and panels (ms)"),
                           fixed(s->wholeFrameMs, 1), "", ""});
        out.push_back({std::string("  launch to first game-scene frame (ms)"),
                       fixed(s->gameSceneFrameMs, 1), "", ""});
    };
    startup("headless", e.headlessStartup);
    startup("window, Xvfb", e.windowStartup);
    startup("window, Xvfb, cold shader cache", e.windowColdStartup);
    for (const char* name :
         {"BM_FullFactoryAllocationsPerFrame", "BM_AllocationsPerFrame", "BM_EffectCopyPerFrame"}) {
        if (!c.has(name)) continue;
        const double a = c.counter(name, "allocations_per_frame");
        const std::string what = std::strcmp(name, "BM_AllocationsPerFrame") == 0 ? "default scene"
                                 : std::strcmp(name, "BM_EffectCopyPerFrame") == 0
                                     ? "default scene + an effect copy a frame"
                                     : "full factory";
        // With 3 iterations of 600 frames, a single allocation gives 1 / 1800, shown as 0.001 and
        // a MISS.
        out.push_back({"allocations per frame, " + what, fixed(a, 3), "0", verdict(a == 0)});
    }
    return out;
}

void printTable(const std::vector<Row>& table) {
    // The first column is at least as wide as its heading, "figure", and grows to the longest
    // name.
    std::size_t w = 6;
    for (const Row& r : table) w = std::max(w, r.figure.size());
    std::printf("\n%-*s  %12s  %10s\n", static_cast<int>(w), "figure", "measured", "target");
    // The 32 covers the rest of a line: 2 + 12 and 2 + 10 for the two columns, then 2 + 4 for the
    // verdict.
    std::printf("%s\n", std::string(w + 32, '-').c_str());
    for (const Row& r : table) {
        // The widths are minimums, so longer text, such as the three window times in one cell, is
        // printed whole and pushes the rest of its line right.
        std::printf("%-*s  %12s  %10s  %s\n", static_cast<int>(w), r.figure.c_str(),
                    r.measured.c_str(), r.target.c_str(), r.verdict);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before the benchmark library starts, so that stdout carries only the launch result.
    // argv ends in a null pointer, so argv + 2 is itself a complete argument list for the command.
    if (argc >= 3 && std::strcmp(argv[1], "--launch") == 0) return bench::LaunchAndTime(argv + 2);
    bool report = false, smoke = false;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        // The program's own flags are kept out of args, because the library would report them as
        // unrecognised.
        if (std::strcmp(argv[i], "--report") == 0) {
            report = true;
        } else if (std::strcmp(argv[i], "--smoke") == 0) {
            smoke = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    // Writable static arrays, because args holds char* and string literals are const.
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.01";
    if (report && !smoke) {
        // Placed right after the program name and before the caller's flags, so a caller's own
        // value for the same flag is read later and wins.
        args.insert(args.begin() + 1, {repetitions, aggregatesOnly});
    }
    if (smoke) args.insert(args.begin() + 1, minTime);
    // Must come before the benchmarks run, as their bodies call smoke() to choose their frame
    // counts.
    bench::setSmoke(smoke);
    int n = static_cast<int>(args.size());
    // Initialize removes the flags it knows and lowers n, so whatever remains beyond the program
    // name is an error.
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;
    Capture capture;
    benchmark::RunSpecifiedBenchmarks(&capture);
    benchmark::Shutdown();
    bool failed = capture.failed;
    if (report || smoke) {
        std::fprintf(stderr,
                     "measuring the binary: start-up, a headless run of the full factory...\n");
        const bench::External ext = bench::MeasureExternal(smoke, smoke ? 1 : 5);
        for (const std::string& p : ext.problems) std::fprintf(stderr, "problem: %s\n", p.c_str());
        failed = failed || !ext.problems.empty();
        // A smoke run without --report still makes the external runs, to find problems, but prints
        // no table.
        if (report) printTable(rows(capture, ext));
    }
    // Only benchmark errors and external problems change the exit status; a MISS in the table does
    // not.
    return failed ? 1 : 0;
}
