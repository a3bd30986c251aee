#pragma once
// What the window client's frames cost, by phase: game logic (script, input, the world's step),
// draw submission (filling the render list, GL calls, the GUI pass) and the swap (where a
// software rasteriser does most of its work), with the draw calls of each frame.
// - Frame(): once per drawn frame, with that frame's figures.
// - recent(): means over the last half second or so, for the frame-rate overlay; its text is
//   formatted into a fixed buffer, so showing it allocates nothing.
// - Summary(): means over the steady part of the run (from game time kSteadyFrom on), the frame
//   rate and the CPU time of the whole process (every driver thread included) over that part.
#include <chrono>
#include <nlohmann/json.hpp>

class FramePhases {
  public:
    static constexpr double kSteadyFrom = 2.0;  // game seconds: start-up and loads are over

    struct Figures {
        double logicMs = 0, submitMs = 0, swapMs = 0;
        double drawCalls = 0, uiDrawCalls = 0, items = 0, culled = 0, triangles = 0;
        double renderScale = 1;  // of the window's width and height the 3D scene was drawn at
    };

    void Frame(double gameTime, const Figures& f);
    // "14+9 calls  logic 0.04  draw 1.2  swap 9.8 ms": 3D and GUI draw calls, phase times.
    const char* recentText() const { return text_; }
    const Figures& recent() const { return recent_; }
    nlohmann::json Summary(bool multisampled) const;

  private:
    using Clock = std::chrono::steady_clock;
    static void add(Figures& sum, const Figures& f);
    static Figures mean(const Figures& sum, long n);

    Figures window_{}, recent_{}, steady_{};
    long windowFrames_ = 0, steadyFrames_ = 0;
    Clock::time_point windowStart_{}, steadyStart_{}, last_{};
    double steadyCpuStart_ = 0, lastCpu_ = 0;
    bool steadyStarted_ = false;
    char text_[128] = "";
};
