#pragma once
// Game time. Scaled time drives Update, fixed steps, waits and tweens; unscaled time drives
// real-time waits. The headless runner feeds a fixed frame time, so a run is deterministic.
#include <cstdint>

namespace eng {

struct Time {
    static constexpr double kFixedDeltaTime = 0.02;
    // A stalled frame (debugger, suspended laptop) catches up at most this much game time.
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

    double time = 0.0;          // scaled seconds since the world started
    double unscaledTime = 0.0;  // real seconds since the world started
    double deltaTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double fixedTime = 0.0;
    double timeScale = 1.0;
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;
};

}  // namespace eng
