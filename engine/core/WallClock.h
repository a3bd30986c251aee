#pragma once
// The device's clock of day as the game reads it: the system clock, moved by a fixed shift.
// - The shift is a testing aid set from the command line (--clock-shift), never from saved data.
// - Tests pin the clock to a moment; a pinned clock stands still until pinned again.
#include <chrono>
#include <optional>

namespace eng {

class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    TimePoint now() const {
        const TimePoint base = pinned_ ? *pinned_ : std::chrono::system_clock::now();
        return base + shift_;
    }
    void setShift(std::chrono::seconds shift) { shift_ = shift; }
    std::chrono::seconds shift() const { return shift_; }
    void pin(TimePoint at) { pinned_ = at; }
    void unpin() { pinned_.reset(); }

  private:
    std::chrono::seconds shift_{0};
    std::optional<TimePoint> pinned_;
};

}  // namespace eng
