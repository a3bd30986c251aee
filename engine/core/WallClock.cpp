/*
 * Gives the seconds since the machine started together with that boot's id, so two readings can be
 * matched; without an id it returns an empty reading.
 */
#include "engine/core/WallClock.h"

#include <ctime>
#include <fstream>

namespace eng {

namespace {

std::string readBootId() {
#ifdef __linux__
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    if (in && std::getline(in, id)) return id;
#endif
    return {};
}

}  // namespace

WallClock::BootTime WallClock::sinceBoot() const {
    if (pinnedBoot_) return *pinnedBoot_;
    // Read once: the id stays the same while the process lives.
    static const std::string id = readBootId();
    BootTime out;
#ifdef CLOCK_BOOTTIME
    timespec ts{};
    if (!id.empty() && clock_gettime(CLOCK_BOOTTIME, &ts) == 0) {
        out.bootId = id;
        out.seconds = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
#endif
    return out;
}

}  // namespace eng
