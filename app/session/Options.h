#pragma once
// The command line of slicework. Parse() never exits: it returns the options, or a message and
// an exit status (0 for --help and --version, 2 for anything malformed).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

// The longest run --seconds asks for: a year of game time.
constexpr double kMaxSeconds = 365.0 * 24 * 3600;

struct Options {
    bool headless = false;
    std::optional<double> seconds;
    double frameTime = 1.0 / 60.0;
    std::filesystem::path dataDir;
    std::string dataDirOrigin;  // where dataDir came from, for the log
    std::filesystem::path script;
    std::string summary;  // file, "-" for stdout, empty for none
    std::uint32_t seed = 1;
    std::filesystem::path scene;
    std::filesystem::path assets;
    bool listObjects = false;
    bool reset = false;
    std::filesystem::path screenshot;
    // Testing aid: the game's clock of day runs this many seconds ahead (behind when negative).
    double clockShift = 0.0;
    std::string autoplay;          // a bot policy, empty for none
    std::filesystem::path report;  // economy report folder, empty for none
    // Window settings for this run only; unset: the stored settings.
    std::optional<bool> fullscreen;
    std::optional<float> uiScale;
    // The window's size in pixels for this run; it also opens in a window unless --fullscreen.
    std::optional<std::pair<int, int>> windowSize;
};

struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
    std::string message;  // for stdout when exitCode is 0, else for stderr
};

ParseResult ParseOptions(int argc, char** argv);

// $XDG_DATA_HOME/slicework when that is absolute, else ~/.local/share/slicework; empty when
// neither is set (no rule gives a folder then). origin: which it was, for the log.
std::filesystem::path DefaultDataDir(std::string* origin = nullptr);
