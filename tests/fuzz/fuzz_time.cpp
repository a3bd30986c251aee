// The stored time texts: a clock time of day reads as a minute of the day or not at all; a
// timestamp that reads back writes out again the same; the closed minutes are never negative.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/rewards/ClosedTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    // Three texts: the closing timestamp, the closing and the restart clock time.
    const std::size_t a = all.find('\n');
    const std::size_t b = a == std::string_view::npos ? a : all.find('\n', a + 1);
    const std::string_view stamp = all.substr(0, a);
    const std::string_view closing =
        a == std::string_view::npos ? "" : all.substr(a + 1, b - a - 1);
    const std::string_view restart = b == std::string_view::npos ? "" : all.substr(b + 1);

    for (std::string_view t : {stamp, closing, restart}) {
        if (const auto minute = ParseShortTime(t); minute && (*minute < 0 || *minute > 1439)) {
            std::abort();
        }
        if (const auto when = ParseTimestamp(t)) {
            std::string out;
            FormatTimestamp(*when, out);
            if (ParseTimestamp(out) != when) std::abort();
        }
    }
    const ClockTime now = ClockTime(std::chrono::seconds(1766534400));  // a fixed restart
    const ClosedTime c = ClosedMinutes(stamp, closing, restart, now);
    if (c.known && c.minutes < 0) std::abort();
    if (!c.known && c.minutes != 0) std::abort();
    return 0;
}
