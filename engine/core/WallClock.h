#pragma once
// The device's clock of day as the game reads it: the system clock, moved by a fixed shift.
// - The shift is a testing aid set from the command line (--clock-shift), never from saved data.
// - Tests pin the clock to a moment; a pinned clock stands still until pinned again.
// - Beside it, the time since the machine started (suspend counted), which neither a setting of
//   the clock nor the shift moves, and this boot's id: two readings compare only under one id.
#include <chrono>
#include <optional>
#include <string>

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

    struct BootTime {
        std::string bootId;  // empty where the system gives none
        double seconds = 0.0;
    };
    BootTime sinceBoot() const;
    void pinBoot(BootTime at) { pinnedBoot_ = std::move(at); }

  private:
    std::optional<BootTime> pinnedBoot_;
    std::chrono::seconds shift_{0};
    std::optional<TimePoint> pinned_;
};

}  // namespace eng
