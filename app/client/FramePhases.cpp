/*
 * Each frame's figures go into two running sums. The window sum is averaged and cleared about
 * twice a second for the overlay text, while the steady sum keeps growing for the summary. Both go
 * through add and mean, so a new figure has to be handled in each of them. Summary reads only what
 * Frame has stored and changes nothing.
 */
#include "app/client/FramePhases.h"

#include <sys/resource.h>

#include <cstdio>

namespace {

// User and system time together: 2 s and 500000 us of user time plus 0.25 s of system time give
// 2.75.
double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

}  // namespace

void FramePhases::add(Figures& sum, const Figures& f) {
    sum.logicMs += f.logicMs;
    sum.submitMs += f.submitMs;
    sum.swapMs += f.swapMs;
    sum.drawCalls += f.drawCalls;
    sum.uiDrawCalls += f.uiDrawCalls;
    sum.items += f.items;
    sum.culled += f.culled;
    sum.triangles += f.triangles;
    sum.renderScale += f.renderScale;
}

FramePhases::Figures FramePhases::mean(const Figures& sum, long n) {
    if (n <= 0) return {};
    // The values below are positional and must keep the order of the fields in Figures.
    const double k = 1.0 / static_cast<double>(n);
    return {sum.logicMs * k,   sum.submitMs * k,    sum.swapMs * k,
            sum.drawCalls * k, sum.uiDrawCalls * k, sum.items * k,
            sum.culled * k,    sum.triangles * k,   sum.renderScale * k};
}

void FramePhases::Frame(double gameTime, const Figures& f) {
    const Clock::time_point now = Clock::now();
    last_ = now;
    if (windowFrames_ == 0) windowStart_ = now;
    add(window_, f);
    ++windowFrames_;
    if (now - windowStart_ >= std::chrono::milliseconds(500)) {
        recent_ = mean(window_, windowFrames_);
        std::snprintf(text_, sizeof text_, "%.0f+%.0f calls  logic %.2f  draw %.1f  swap %.1f ms",
                      recent_.drawCalls, recent_.uiDrawCalls, recent_.logicMs, recent_.submitMs,
                      recent_.swapMs);
        window_ = {};
        windowFrames_ = 0;
    }
    if (gameTime < kSteadyFrom) return;
    if (!steadyStarted_) {
        // This frame closes the start-up part; the steady part counts from its end.
        steadyStarted_ = true;
        // This frame is not counted, so frames and wall time match: three more frames 10 ms apart
        // give 3 / 0.03 s = 100 fps.
        steadyStart_ = now;
        steadyCpuStart_ = processCpuSeconds();
        return;
    }
    add(steady_, f);
    ++steadyFrames_;
    // Sampled with the frame, so CPU time spent between the last frame and Summary stays out.
    lastCpu_ = processCpuSeconds();
}

nlohmann::json FramePhases::Summary(bool multisampled) const {
    nlohmann::json s;
    const double wall =
        steadyStarted_ ? std::chrono::duration<double>(last_ - steadyStart_).count() : 0.0;
    const double cpu = steadyFrames_ > 0 ? lastCpu_ - steadyCpuStart_ : 0.0;
    const Figures m = mean(steady_, steadyFrames_);
    s["steady_frames"] = steadyFrames_;
    s["steady_wall_seconds"] = wall;
    s["fps"] = wall > 0 ? static_cast<double>(steadyFrames_) / wall : 0.0;
    s["cpu_seconds"] = cpu;
    // Can exceed 1 when several threads are busy: 3 s of CPU over 2 s of wall time is 1.5.
    s["cpu_cores"] = wall > 0 ? cpu / wall : 0.0;
    s["draw_calls"] = m.drawCalls;
    s["ui_draw_calls"] = m.uiDrawCalls;
    s["items_drawn"] = m.items;
    s["items_culled"] = m.culled;
    s["triangles"] = m.triangles;
    s["logic_ms"] = m.logicMs;
    s["submit_ms"] = m.submitMs;
    s["swap_ms"] = m.swapMs;
    s["multisampled"] = multisampled;
    s["render_scale"] = m.renderScale;
    return s;
}
