/*
 * Gathers frame times into windows and, at the end of each, moves the scale by one step at most.
 */
#include "engine/render/ResolutionBudget.h"

#include <algorithm>

namespace eng {

void ResolutionBudget::Frame(double workMs) {
    if (!(workMs >= 0.0)) return;  // NaN or negative: a clock gone wrong, not a frame
    frames_[static_cast<std::size_t>(count_++)] = workMs;
    if (count_ < kWindow) return;
    count_ = 0;
    ++windows_;
    const auto middle = frames_.begin() + kWindow / 2;
    std::nth_element(frames_.begin(), middle, frames_.end());
    const double median = *middle;

    if (median > kDownAt * budgetMs_) {
        if (level_ + 1 >= kScales.size()) return;
        long& hold = hold_[level_];
        hold = hold ? std::min(hold * 2, kLongestHold) : kFirstHold;
        heldUntil_[level_] = windows_ + hold;
        ++level_;
        return;
    }
    if (level_ == 0 || windows_ < heldUntil_[level_ - 1]) return;
    // From 0.85 up to 1.0 the pixels grow 1.38 times, so a 9 ms median counts as 12.46 ms, just
    // under the 12.5 allowed at 60 fps.
    const double side = kScales[level_ - 1] / kScales[level_];
    if (median * side * side < kUpAt * budgetMs_) --level_;
}

}  // namespace eng
