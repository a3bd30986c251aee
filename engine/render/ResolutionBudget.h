#pragma once
// The share of the window's resolution a software rasteriser draws the 3D scene at, chosen by
// how long frames take against a budget (a 60 fps frame unless told otherwise). No GL: it only
// counts.
// - Frame(): once per drawn frame, with the milliseconds the frame worked (the pacer's sleep and
//   any wait for the display left out).
// - Every kWindow frames it takes their median, so a single slow frame (a scene load, a
//   screenshot) moves nothing: over kDownAt of the budget, one step down; one step up when even
//   the whole median grown by the pixels of the step up (a bound: not all of a frame is pixels)
//   stays under kUpAt of it.
// - A step left for being slow is not taken again for a hold that starts at kFirstHold windows
//   and doubles each time that step is left again (up to kLongestHold), so the scale settles
//   where frames fit instead of swinging between two steps.
#include <array>
#include <cstddef>

namespace eng {

class ResolutionBudget {
  public:
    static constexpr std::array<float, 5> kScales{1.0f, 0.85f, 0.72f, 0.6f, 0.5f};
    static constexpr int kWindow = 30;
    static constexpr double kDownAt = 0.9, kUpAt = 0.75;
    static constexpr long kFirstHold = 4, kLongestHold = 64;

    explicit ResolutionBudget(double budgetMs = 1000.0 / 60.0) : budgetMs_(budgetMs) {}

    void Frame(double workMs);
    // Of the window's width and height, one of kScales.
    float scale() const { return kScales[level_]; }
    std::size_t level() const { return level_; }

  private:
    double budgetMs_;
    std::size_t level_ = 0;
    std::array<double, kWindow> frames_{};
    int count_ = 0;
    long windows_ = 0;                              // windows judged: the clock of the holds
    std::array<long, kScales.size()> heldUntil_{};  // by step: not taken again before this window
    std::array<long, kScales.size()> hold_{};       // by step: the hold it gets when left next
};

}  // namespace eng
