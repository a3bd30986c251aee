/*
 * Converts between clock moments and their saved texts, and works out from these how long the game
 * was closed. ClosedMinutes uses the two times of day only when the closing timestamp is empty; a
 * timestamp that is present but unreadable ends in a problem, not in that fallback. The parsers
 * return nullopt for a malformed text, and known is set only after the texts have been read. The
 * short texts and the diagnostic use local time, while the timestamp is UTC and so does not shift
 * with the time zone.
 */
#include "game/rewards/ClosedTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ctime>

namespace {

constexpr int kMinutesPerDay = 24 * 60;

std::tm localOf(ClockTime t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // The _r form fills the caller's own tm, where plain localtime returns a buffer shared by all
    // callers.
    localtime_r(&s, &tm);
    return tm;
}

bool digits(std::string_view text, std::size_t at, std::size_t n, int& out) {
    // Bounds and characters are checked before from_chars, so signs and blanks are refused.
    // Callers ask for at most 4 digits, which fit an int; on failure out keeps its old value.
    if (at + n > text.size()) return false;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    std::from_chars(text.data() + at, text.data() + at + n, out);
    return true;
}

// The platform's default date-and-time text of a moment, in local time.
std::string dateTimeText(ClockTime t) {
    const std::tm tm = localOf(t);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1,
                       tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string diagnosticOf(const std::string& closing, const std::string& restart, int minutes) {
    return fmt::format("{}  {}  {}", closing, restart, minutes);
}

}  // namespace

void FormatShortTime(ClockTime t, std::string& out) {
    const std::tm tm = localOf(t);
    char buf[8];
    const auto r = fmt::format_to_n(buf, sizeof buf, "{:02}:{:02}", tm.tm_hour, tm.tm_min);
    // r.size is the length the full text needs, so buf must be large enough: "HH:mm" takes 5 of 8
    // characters.
    out.assign(buf, r.size);
}

void FormatAwayTime(int minutes, std::string& out) {
    out.clear();
    const int m = std::max(minutes, 0);
    // 1575 minutes give 1 day, 2 hours and 15 minutes.
    const int days = m / 1440, hours = m / 60 % 24, mins = m % 60;
    const auto part = [&](int value, const char* unit) {
        if (!out.empty()) out += ' ';
        out += std::to_string(value);
        out += unit;
    };
    // From one day up the minutes are dropped: 1575 reads "1 d 2 h", and exactly 1440 reads "1 d".
    if (days > 0) {
        part(days, " d");
        if (hours > 0) part(hours, " h");
        return;
    }
    if (hours > 0) part(hours, " h");
    // Zero minutes are written only when there are no hours either, so 120 reads "2 h" and 0 reads
    // "0 min", not an empty text.
    if (mins > 0 || hours == 0) part(mins, " min");
}

std::optional<int> ParseShortTime(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Without a colon find returns npos, which fails here too, so colon + 3 below cannot wrap
    // around.
    if (colon != 1 && colon != 2) return std::nullopt;
    int h = 0, m = 0;
    // "9:05" has its colon at 1 and must be 4 long; it gives 9 * 60 + 5 = 545.
    if (text.size() != colon + 3 || !digits(text, 0, colon, h) || !digits(text, colon + 1, 2, m))
        return std::nullopt;
    if (h > 23 || m > 59) return std::nullopt;
    return h * 60 + m;
}

void FormatTimestamp(ClockTime t, std::string& out) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char buf[32];
    const auto r =
        fmt::format_to_n(buf, sizeof buf, "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", tm.tm_year + 1900,
                         tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    out.assign(buf, r.size);
}

std::optional<ClockTime> ParseTimestamp(std::string_view text) {
    // 2026-12-23T22:40:25Z
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!digits(text, 0, 4, y) || !digits(text, 5, 2, mo) || !digits(text, 8, 2, d) ||
        !digits(text, 11, 2, h) || !digits(text, 14, 2, mi) || !digits(text, 17, 2, s))
        return std::nullopt;
    // Second 60 is accepted as a leap second; timegm turns 12:30:60 into 12:31:00.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    // The clock counts nanoseconds in 64 bits, about 1678 to 2262: years far outside would
    // overflow it, and no closing moment of this game lies before 1970.
    if (y < 1970 || y > 2200) return std::nullopt;
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC, where mktime would take them as local time and shift the
    // result.
    const std::time_t t = timegm(&tm);
    // timegm carries 31 February into March: a date that moved was not a date.
    std::tm back{};
    gmtime_r(&t, &back);
    // 31 February 2026 comes back as day 3 of month index 2, not day 31 of index 1, and is
    // refused.
    if (back.tm_mday != d || back.tm_mon != mo - 1) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

ClosedTime ClosedMinutes(std::string_view closingTimestamp, std::string_view closingText,
                         std::string_view restartText, ClockTime restart) {
    ClosedTime out;
    if (!closingTimestamp.empty()) {
        const std::optional<ClockTime> closing = ParseTimestamp(closingTimestamp);
        if (!closing) {
            out.problem = fmt::format("the closing moment '{}' cannot be read", closingTimestamp);
            return out;
        }
        // The cast cuts towards zero, so a clock set back by less than a second counts as a gap of
        // 0.
        const auto gap = std::chrono::duration_cast<std::chrono::seconds>(restart - *closing);
        if (gap.count() < 0) {
            out.problem =
                fmt::format("the clock was set back {} s since the game closed", -gap.count());
            return out;
        }
        const long long minutes = gap.count() / 60;
        out.known = true;
        // Limited to 3660 days, or 5270400 minutes, and compared as long long before the cast, so
        // the int cannot overflow.
        out.minutes =
            minutes > kMinutesPerDay * 3660 ? kMinutesPerDay * 3660 : static_cast<int>(minutes);
        out.diagnostic = diagnosticOf(dateTimeText(*closing), dateTimeText(restart), out.minutes);
        return out;
    }
    const std::optional<int> closing = ParseShortTime(closingText);
    const std::optional<int> restarted = ParseShortTime(restartText);
    if (!closing || !restarted) {
        out.problem =
            fmt::format("the clock times '{}' and '{}' cannot be read", closingText, restartText);
        return out;
    }
    int minutes = *restarted - *closing;
    // Closed at 23:50 (1430) and restarted at 00:10 (10) gives -1420, plus 1440 makes 20. Equal
    // times give 0.
    if (minutes < 0) minutes += kMinutesPerDay;
    out.known = true;
    out.minutes = minutes;
    // Both clock times on the restart's day, as the platform writes a moment.
    const std::tm day = localOf(restart);
    auto onRestartDay = [&day](int minuteOfDay) {
        return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:00", day.tm_year + 1900, day.tm_mon + 1,
                           day.tm_mday, minuteOfDay / 60, minuteOfDay % 60);
    };
    out.diagnostic = diagnosticOf(onRestartDay(*closing), onRestartDay(*restarted), minutes);
    return out;
}
