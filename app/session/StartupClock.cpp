/*
 * Measures start-up against a monotonic stamp taken during static initialisation and logs each
 * milestone once. FrameEnded and WholeFrameEnded latch their own flags, so calling them every
 * frame is cheap.
 */
#include "app/session/StartupClock.h"

#include <time.h>

#include <cstdint>

#include "engine/core/Log.h"

namespace {

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Taken before any other static initialiser of the program; shared libraries load earlier.
struct LaunchStamp {
    std::int64_t ns = monotonicNs();
};
[[gnu::init_priority(101)]] const LaunchStamp gLaunch;

void report(const char* what) {
    const std::int64_t now = monotonicNs();
    eng::Log::info("{} ended {:.1f} ms after launch (monotonic {} ns)", what,
                   double(now - gLaunch.ns) / 1e6, now);
}

}  // namespace

void StartupClock::WholeFrameEnded() {
    if (wholeDone_) return;
    wholeDone_ = true;
    report("First whole frame");
}

void StartupClock::FrameEnded() {
    if (!firstDone_) {
        firstDone_ = true;
        report("First frame");
    }
    // The scene flag dates from the frame's start, so a frame during which the game scene becomes
    // active does not count. One frame can log both milestones.
    if (!gameDone_ && gameSceneAtStart_) {
        gameDone_ = true;
        report("First frame of the game scene");
    }
}
