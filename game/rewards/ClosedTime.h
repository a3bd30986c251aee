#pragma once
// The texts of the closed-time reward and the minutes the game was closed.
// - Clock times of day are stored as "HH:mm" in local time; they carry no date. The closing
//   moment is also stored as a UTC timestamp "YYYY-MM-DDTHH:MM:SSZ", which knows the day.
// - With a closing timestamp, the closed time is the real gap to the restart: a restart days
//   later counts every minute of it, a clock set back (a gap below 0) counts as unknown.
// - Without one, the two clock times are compared; a restart at an earlier clock time than the
//   closing is taken to be the next day.
// - A text that does not read back makes the closed time unknown; `problem` says why.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/WallClock.h"

using ClockTime = eng::WallClock::TimePoint;

// "HH:mm" of t in local time, written into out (its capacity reused).
void FormatShortTime(ClockTime t, std::string& out);
// The minute of the day (0 to 1439) of "H:mm" or "HH:mm".
std::optional<int> ParseShortTime(std::string_view text);
// "YYYY-MM-DDTHH:MM:SSZ", written into out (its capacity reused).
void FormatTimestamp(ClockTime t, std::string& out);
std::optional<ClockTime> ParseTimestamp(std::string_view text);

// A span of minutes as a player reads it: "45 min", "2 h 15 min", "3 d 4 h" (into out, its
// capacity reused).
void FormatAwayTime(int minutes, std::string& out);

struct ClosedTime {
    bool known = false;
    int minutes = 0;         // whole minutes, uncapped; 0 while unknown
    std::string problem;     // why it is unknown
    std::string diagnostic;  // closing, two blanks, restart, two blanks, minutes
};

// closingTimestamp may be empty (an older save): the clock texts are used then.
ClosedTime ClosedMinutes(std::string_view closingTimestamp, std::string_view closingText,
                         std::string_view restartText, ClockTime restart);
