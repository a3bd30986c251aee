/*
 * Turns the command line into an Options value and picks the data folder when none is given.
 * Checks run in two stages: validators judge each value's text while CLI11 parses, then
 * ParseOptions applies the rules that a single validator cannot, such as options that need a
 * headless run. Values land in locals first and are copied into Options only after their checks,
 * so an optional field stays unset unless its option was given. Files and folders are only
 * examined here, never opened or created, and the data folder is settled last.
 */
#include "app/session/Options.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/InputCheck.h"

#ifndef SLICEWORK_VERSION
#define SLICEWORK_VERSION "0.0.0"
#endif

// Tries XDG_DATA_HOME, then HOME, and returns an empty path when neither is absolute; ParseOptions
// turns that into an error. The origin pointer may be null, in which case the explanation is
// dropped.
std::filesystem::path DefaultDataDir(std::string* origin) {
    auto say = [origin](std::string text) {
        if (origin) *origin = std::move(text);
    };
    // The base-directory rules: a relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        say("from XDG_DATA_HOME");
        return std::filesystem::path(xdg) / "slicework";
    }
    // Keeps a rejected XDG_DATA_HOME visible in the explanation. With XDG_DATA_HOME=data and an
    // absolute HOME the origin reads "from HOME; XDG_DATA_HOME 'data' is relative and ignored".
    const std::string ignored =
        xdg && *xdg ? std::string("; XDG_DATA_HOME '") + xdg + "' is relative and ignored" : "";
    if (const char* home = std::getenv("HOME");
        home && *home && std::filesystem::path(home).is_absolute()) {
        say("from HOME" + ignored);
        return std::filesystem::path(home) / ".local" / "share" / "slicework";
    }
    say("HOME and XDG_DATA_HOME are unset or relative" + ignored);
    return {};
}

namespace {

// "540x960": two whole numbers of pixels, each within what a window can be.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
    // The first x splits the text, so a second one ends up in the height part and fails there.
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* end = text.data() + text.size();
    const auto rw = std::from_chars(text.data(), text.data() + x, w);
    const auto rh = std::from_chars(text.data() + x + 1, end, h);
    // Both numbers must use up their whole part: "540x960px" stops at the p, "540x" has no digits
    // for the height, and a value too large for int sets an error code.
    if (rw.ec != std::errc() || rw.ptr != text.data() + x || rh.ec != std::errc() || rh.ptr != end)
        return std::nullopt;
    constexpr int kMin = 200, kMax = 16384;
    // A minus sign gets through from_chars, so this range check is also what refuses "-540x960".
    if (w < kMin || w > kMax || h < kMin || h > kMax) return std::nullopt;
    return std::pair{w, h};
}

// Every number on the command line goes through the same rule as scene and script values.
CLI::Validator number(double lo, double hi, bool whole = false) {
    // By CLI11's convention a validator returns an empty string to accept the text and the
    // complaint to refuse it. The bounds are captured by value because the lambda runs during
    // parse, long after this function has returned.
    return CLI::Validator(
        [lo, hi, whole](std::string& text) -> std::string {
            double v = 0.0;
            if (!eng::ParseNumber(text, v)) {
                return std::string(whole ? "expects a whole number" : "expects a number") +
                       ", not '" + text + "'";
            }
            return eng::CheckNumber(v, lo, hi, whole);
        },
        "", "number");
}

// Files the game reads must be regular files: a FIFO or a device would be read without end.
CLI::Validator regularFile() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            struct stat st {};
            if (text.empty()) return "expects a file, not an empty text";
            // stat follows symbolic links, so a link to a regular file is accepted and a dangling
            // link counts as missing.
            if (::stat(text.c_str(), &st) != 0) return "no file '" + text + "'";
            if (!S_ISREG(st.st_mode)) return "'" + text + "' is not a regular file";
            return {};
        },
        "FILE", "regular file");
}

// Files the game writes: opening a FIFO for writing would wait for a reader at exit. Devices
// such as /dev/null are fine.
CLI::Validator outputFile(bool dashForStdout) {
    return CLI::Validator(
        [dashForStdout](std::string& text) -> std::string {
            if (text.empty()) return "expects a file, not an empty text";
            if (dashForStdout && text == "-") return {};
            struct stat st {};
            // A failing stat is no error here: an output file normally does not exist yet. Only an
            // existing target of the wrong kind is refused.
            if (::stat(text.c_str(), &st) == 0 &&
                (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISDIR(st.st_mode))) {
                return "'" + text + "' is a FIFO, a socket or a folder";
            }
            return {};
        },
        "FILE", "output file");
}

// Refuses an empty value at the option itself, because ParseOptions later reads an empty dataDir
// or report as "not given". The pointer is kept, not the text, so pass a string literal or
// something that outlives the parse.
CLI::Validator nonEmpty(const char* what) {
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            return text.empty() ? std::string("expects ") + what + ", not an empty text"
                                : std::string();
        },
        "", "non-empty");
}

}  // namespace

// The options are bound by reference to o and to the locals below, which parse() fills in. The
// Option pointers are kept for count(), which tells a value that was given from an untouched
// default.
ParseResult ParseOptions(int argc, char** argv) {
    Options o;
    CLI::App app{"Slicework: an idle pizza factory", "slicework"};
    app.set_version_flag("--version", SLICEWORK_VERSION);
    app.add_flag("--headless", o.headless, "no window, no sound, simulated clock");
    double seconds = 0.0;
    // A year of game time at most: longer runs say nothing more, and time stays precise.
    auto* secondsOpt = app.add_option("--seconds", seconds, "stop S seconds after launch")
                           ->check(number(1e-3, kMaxSeconds));
    auto* frameOpt = app.add_option("--frame-time", o.frameTime,
                                    "simulated frame time in seconds (default 1/60)")
                         ->check(number(1e-4, 1.0));
    std::string dataDir, script, scene, assets, screenshot;
    auto* dataDirOpt = app.add_option("--data-dir", dataDir, "where progress and logs live")
                           ->check(nonEmpty("a folder"));
    app.add_option("--script", script, "scripted input")->check(regularFile());
    app.add_option("--summary", o.summary, "write a JSON summary at exit ('-' for stdout)")
        ->check(outputFile(true));
    app.add_option("--seed", o.seed, "seed of every random draw")
        ->check(number(0, 4294967295.0, true));
    app.add_option("--scene", scene, "use this game scene instead of the default")
        ->check(regularFile());
    app.add_option("--assets", assets, "use this assets folder")->check(CLI::ExistingDirectory);
    app.add_flag("--list-objects", o.listObjects, "print every object path of the game scene");
    app.add_flag("--reset", o.reset, "delete saved progress first");
    app.add_option("--screenshot", screenshot, "window client: write the last frame as PNG")
        ->check(outputFile(false));
    // 10 * 366 * 86400 = 316224000 seconds; the error text further down spells out this number, so
    // change both together.
    constexpr double kMaxClockShift = 10.0 * 366 * 24 * 3600;
    std::string clockShift;
    auto* clockOpt = app.add_option("--clock-shift", clockShift,
                                    "testing aid: run the game's clock of day S seconds ahead "
                                    "(behind when negative), to try the closed-time reward")
                         ->type_name("SECONDS");
    app.add_option("--autoplay", o.autoplay,
                   "headless: a bot plays (greedy, payback, idle, tapper)")
        ->check(CLI::IsMember({"greedy", "payback", "idle", "tapper"}));
    std::string report;
    app.add_option("--report", report, "headless: write an economy report of the run into DIR")
        ->check(nonEmpty("a folder"));
    bool fullscreen = false, windowed = false;
    // The pointer is needed by --windowed, whose excludes() makes giving both flags a parse error.
    auto* fullscreenOpt =
        app.add_flag("--fullscreen", fullscreen, "window client: fullscreen, for this run");
    app.add_flag("--windowed", windowed, "window client: in a window, for this run")
        ->excludes(fullscreenOpt);
    float uiScale = 1.0f;
    auto* uiScaleOpt =
        app.add_option("--ui-scale", uiScale, "window client: UI scale (0.5 to 3), for this run")
            ->check(CLI::Range(0.5f, 3.0f));
    std::string windowSize;
    auto* windowSizeOpt = app.add_option("--window-size", windowSize,
                                         "window client: the window's size, for this run")
                              ->type_name("WxH");
    app.footer(
        "Script lines (T is seconds since launch; # starts a comment):\n"
        "  T tap PATH          press the pointer on the object's collider, release next frame\n"
        "  T tap-screen X Y    the same at pixel X, Y: origin top left, as a --screenshot\n"
        "                      image shows it\n"
        "  T drag DX FRAMES    hold the pointer and move it DX pixels over FRAMES frames\n"
        "  T click PATH        press the screen-space UI button at PATH\n"
        "  T ads on|off|fail   the stand-in ad network fills, has no fill, or fails\n"
        "  T quit              stop");
    try {
        // Help and version requests also arrive as exceptions, and both types derive from
        // ParseError. Their handlers must stay ahead of the general one, or --help would end with
        // status 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::CallForVersion&) {
        return {std::nullopt, 0, std::string("slicework ") + SLICEWORK_VERSION + "\n"};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2, std::string("slicework: ") + e.what() + "\n"};
    }
    if (o.headless && !screenshot.empty()) {
        return {std::nullopt, 2, "slicework: --screenshot needs the window client\n"};
    }
    // Tests whether the option was given, not its value, so passing the default frame time
    // explicitly to the window client is refused too.
    if (!o.headless && frameOpt->count() > 0) {
        return {std::nullopt, 2, "slicework: --frame-time is for --headless runs\n"};
    }
    if (clockOpt->count() > 0) {
        // Parsed here: the option must reject nan and inf, which a range check lets through.
        std::size_t used = 0;
        double shift = 0.0;
        try {
            // stod stops at the first character it cannot use: "12abc" gives 12 with used at 2 of
            // 5, which the length test refuses. "1e400" and text without a number throw and leave
            // used at 0, while "nan" is read whole and falls to isfinite.
            shift = std::stod(clockShift, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != clockShift.size() || !std::isfinite(shift) ||
            std::fabs(shift) > kMaxClockShift) {
            return {std::nullopt, 2,
                    "slicework: --clock-shift: '" + clockShift +
                        "' is not a number of seconds within +-316224000 (ten years)\n"};
        }
        o.clockShift = shift;
    }
    if (!o.headless && (!o.autoplay.empty() || !report.empty())) {
        return {std::nullopt, 2, "slicework: --autoplay and --report are for --headless runs\n"};
    }
    // Left unset without --seconds, so that no time limit differs from any number of seconds.
    if (secondsOpt->count() > 0) o.seconds = seconds;
    o.report = report;
    // At most one of the two flags can be true here. With neither, the optional stays empty and
    // the stored setting applies.
    if (fullscreen) o.fullscreen = true;
    if (windowed) o.fullscreen = false;
    if (uiScaleOpt->count() > 0) {
        // Range checks let NaN through.
        if (!std::isfinite(uiScale))
            return {std::nullopt, 2, "slicework: --ui-scale: expected a number from 0.5 to 3\n"};
        o.uiScale = uiScale;
    }
    if (windowSizeOpt->count() > 0) {
        const auto size = ParseWindowSize(windowSize);
        if (!size) {
            return {std::nullopt, 2,
                    "slicework: --window-size: '" + windowSize +
                        "' is not WIDTHxHEIGHT in pixels, each from 200 to 16384\n"};
        }
        o.windowSize = size;
    }
    if (dataDirOpt->count() > 0) {
        std::error_code ec;
        // Only an existing path that is not a folder is refused; a folder that does not exist yet
        // passes.
        if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
            return {std::nullopt, 2, "slicework: --data-dir: '" + dataDir + "' is not a folder\n"};
        }
    }
    // Empty means that --data-dir was absent, since its validator refuses an empty value.
    if (dataDir.empty()) {
        o.dataDir = DefaultDataDir(&o.dataDirOrigin);
        if (o.dataDir.empty()) {
            return {std::nullopt, 2,
                    "slicework: no data folder: " + o.dataDirOrigin + "; pass --data-dir DIR\n"};
        }
    } else {
        o.dataDir = dataDir;
        o.dataDirOrigin = "from --data-dir";
    }
    o.script = script;
    o.scene = scene;
    o.assets = assets;
    o.screenshot = screenshot;
    // Callers must test options rather than exitCode: help and version also return status 0, but
    // without options.
    return {o, 0, {}};
}
