/*
 * Checks the rules that turn a stored closing time and a restart moment into whole minutes away,
 * and the texts used to store and show them. Clock texts and UTC timestamps go through both the
 * printers and the parsers, then closing and restart values are combined into minutes or a stated
 * problem. Every moment comes from a literal timestamp, so no result depends on when the tests
 * run.
 */
#include "game/rewards/ClosedTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

class ClosedTimeTest : public ::testing::Test {
  protected:
    // Local time equals UTC for the whole process once tzset has reread TZ, so a conversion
    // through local time gives the same text on every machine. Nothing restores the old zone
    // afterwards.
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

// Dereferences the result unchecked, so it takes only texts that ParseTimestamp accepts. The
// malformed ones go to the parser directly.
ClockTime at(const char* timestamp) {
    return *ParseTimestamp(timestamp);
}

TEST_F(ClosedTimeTest, ClockTimesAndTimestampsReadBackWhatIsWritten) {
    std::string text;
    // Seconds are cut, not rounded: 07:05:59 still prints as 07:05.
    FormatShortTime(at("2026-12-23T07:05:59Z"), text);
    EXPECT_EQ(text, "07:05");
    FormatTimestamp(at("2026-12-23T07:05:59Z"), text);
    EXPECT_EQ(text, "2026-12-23T07:05:59Z");
    EXPECT_EQ(ParseShortTime("07:05"), 7 * 60 + 5);
    EXPECT_EQ(ParseShortTime("7:05"), 7 * 60 + 5);
    EXPECT_EQ(ParseShortTime("23:59"), 23 * 60 + 59);
    // The hour may drop its leading zero, but the minutes need exactly two digits and nothing may
    // stand before or after the time.
    for (const char* bad : {"", "7", "24:00", "12:60", "12:5", "12:055", "1a:00", "12.00",
                            "7:05 PM", "-1:00", " 7:05"}) {
        EXPECT_FALSE(ParseShortTime(bad)) << bad;
    }
    // 30 February has the right shape but is no calendar date, and the 20-character text has a
    // timestamp's length, so neither shape nor length is enough.
    for (const char* bad :
         {"", "2026-12-23 07:05:59Z", "2026-02-30T07:05:59Z", "2026-12-23T25:05:59Z",
          "2026-12-23T07:05:59", "garbage-but-20-chars",
          // Years the clock cannot hold (its nanoseconds would overflow) or the game never saw.
          "1013-12-23T22:10:00Z", "0000-01-01T00:00:00Z", "9999-12-31T23:59:59Z"}) {
        EXPECT_FALSE(ParseTimestamp(bad)) << bad;
    }
}

TEST_F(ClosedTimeTest, AwayTimesReadAsAPlayerSaysThem) {
    struct Case {
        int minutes;
        const char* text;
    };
    // The old content must be replaced, not appended to; the same string then serves all cases.
    std::string out = "left over";
    // At most two units are shown and the rest is cut: 1619 minutes is 1 d 2 h 59 min and reads "1
    // d 2 h". A unit that is zero is left out, and a negative time reads as zero.
    for (const Case c : {Case{0, "0 min"}, Case{1, "1 min"}, Case{59, "59 min"}, Case{60, "1 h"},
                         Case{135, "2 h 15 min"}, Case{1439, "23 h 59 min"}, Case{1440, "1 d"},
                         Case{1560, "1 d 2 h"}, Case{1619, "1 d 2 h"}, Case{-5, "0 min"}}) {
        FormatAwayTime(c.minutes, out);
        EXPECT_EQ(out, c.text) << c.minutes;
    }
}

TEST_F(ClosedTimeTest, MinutesClosed) {
    struct Case {
        const char* name;
        const char* closingMoment;  // "" for a save without it
        const char* closingText;
        const char* restartText;
        const char* restart;
        bool known;
        int minutes;
    };
    // A stored moment outranks the clock texts: 10:00:30 to 10:01:29 is 59 s and gives 0, though
    // the texts differ by a minute. An unreadable moment makes the time unknown and does not fall
    // back to the texts, which would have given 30.
    const Case cases[] = {
        {"59 s", "2026-12-23T10:00:30Z", "10:00", "10:01", "2026-12-23T10:01:29Z", true, 0},
        {"a minute", "2026-12-23T10:00:30Z", "10:00", "10:01", "2026-12-23T10:01:30Z", true, 1},
        {"the next day, by the moment", "2026-12-23T23:50:00Z", "23:50", "00:10",
         "2026-12-24T00:10:00Z", true, 20},
        {"two days later", "2026-12-21T10:00:00Z", "10:00", "10:00", "2026-12-23T10:00:00Z", true,
         2 * 24 * 60},
        {"clock set back", "2026-12-23T10:30:00Z", "10:30", "10:00", "2026-12-23T10:00:00Z", false,
         0},
        {"unreadable moment", "23/12/2026 10:00", "10:00", "10:30", "2026-12-23T10:30:00Z", false,
         0},
        {"clock texts", "", "10:00", "10:25", "2026-12-23T10:25:00Z", true, 25},
        {"an earlier clock time is the next day", "", "23:50", "00:10", "2026-12-24T00:10:00Z",
         true, 20},
        {"the same clock time", "", "10:00", "10:00", "2026-12-23T10:00:00Z", true, 0},
        {"unreadable clock text", "", "10h00", "10:25", "2026-12-23T10:25:00Z", false, 0},
    };
    for (const Case& c : cases) {
        const ClosedTime t =
            ClosedMinutes(c.closingMoment, c.closingText, c.restartText, at(c.restart));
        EXPECT_EQ(t.known, c.known) << c.name;
        EXPECT_EQ(t.minutes, c.minutes) << c.name;
        // A problem text is present exactly when the minutes are unknown.
        EXPECT_EQ(t.problem.empty(), c.known) << c.name << ": " << t.problem;
    }
}

TEST_F(ClosedTimeTest, TheDiagnosticNamesBothMomentsAndTheMinutes) {
    const ClosedTime t =
        ClosedMinutes("2026-12-23T09:00:00Z", "09:00", "10:30", at("2026-12-23T10:30:00Z"));
    EXPECT_EQ(t.diagnostic, "2026-12-23 09:00:00  2026-12-23 10:30:00  90");
}

}  // namespace
