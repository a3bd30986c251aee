#pragma once
// Measurements of the real binary (slicework), each run in a process of its own.
// - Start-up: from just before the exec to the end of the first frame, read from the game's
//   log line with its CLOCK_MONOTONIC stamp (app/session/StartupClock.h). The window client is
//   started under xvfb-run by this binary's --launch mode, so Xvfb's own start is not counted.
// - Window frames: fps, the process's CPU time over wall time, draw calls and phase times of
//   the window client under xvfb-run at 540 x 960, for the default scene and the full factory,
//   and the full factory again pinned to one core (taskset -c 0) where taskset is found.
// - Headless hour: wall time and peak resident memory (wait4) of a one-hour headless run of the
//   full factory.
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Startup {
    double firstFrameMs = 0;  // launch to the end of the first frame
    double gameSceneFrameMs =
        0;                   // launch to the first frame of the game scene (loading bar included)
    double inProcessMs = 0;  // the game's own figure, from its first static initialiser
    // Window client: launch to the end of the first frame with its text and panels (the first
    // shows only the screen's backdrop); 0 headless.
    double wholeFrameMs = 0;
};

struct HeadlessRun {
    double gameSeconds = 0;
    double wallSeconds = 0;
    double peakRssMB = 0;
};

// The window client at 540 x 960 under xvfb-run (Mesa's llvmpipe there), from its summary's
// "window" figures over the steady part of the run.
struct WindowRun {
    double fps = 0, cpuCores = 0, drawCalls = 0, uiDrawCalls = 0, triangles = 0;
    double logicMs = 0, submitMs = 0, swapMs = 0;
    double renderScale = 1;  // mean share of the window's width and height 3D was drawn at
};

struct External {
    std::optional<WindowRun> windowDefault;
    std::optional<WindowRun> windowFull;
    std::optional<WindowRun> windowFullOneCore;  // the same under taskset -c 0
    std::optional<Startup> headlessStartup;
    std::optional<Startup> windowStartup;      // none without a window build or xvfb-run
    std::optional<Startup> windowColdStartup;  // the same with Mesa's shader cache off
    std::optional<HeadlessRun> hour;
    std::vector<std::string> problems;
};

// Runs every measurement `runs` times and keeps medians (smoke: once, a minute of game time).
External MeasureExternal(bool smoke, int runs);

// The --launch mode: starts argv, waits for its start-up log lines, prints
// "first_ms=F game_ms=G inproc_ms=I whole_ms=W" on stdout (W 0 without that line). Returns 0 when
// both lines were seen.
int LaunchAndTime(char** argv);

}  // namespace bench
