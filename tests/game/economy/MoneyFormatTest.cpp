/*
 * Checks the text written for money amounts in each place they are shown. The variant picks the
 * prefix, suffix and number of decimals, and a notation shared by the whole program decides how
 * amounts from a billion up are written. Tables of amounts and expected texts drive most of the
 * tests, through both the overload that returns a string and the one that writes into an existing
 * string. The second must not allocate once the string has room.
 */
#include "game/economy/MoneyFormat.h"

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

namespace {

using V = MoneyVariant;

// One amount with the exact text expected, including the leading space that unlock prices have.
struct Case {
    float amount;
    V variant;
    const char* text;
};

constexpr float kBelowBillion = 999999936.0f;  // the largest float below 1e9

// The unit is chosen before rounding, so 999.5 gives "$1000" and not "$1K", and 999999 gives
// "$1000K". Exact halves go to the even digit: 2.5 gives 2, 3.5 gives 4, and 1250 is 1.25K and
// gives 1.2K. Rates drop decimals for thousands but keep one for millions. Negative amounts get no
// unit, as -1500 shows. An unlock price of exactly 0 reads "Unlock", while 0.0004 still reads as a
// price of 0.
const Case kCases[] = {
    // Balance.
    {999.0f, V::Counter, "$999"},
    {999.5f, V::Counter, "$1000"},
    {1250.0f, V::Counter, "$1.2K"},
    {1350.0f, V::Counter, "$1.4K"},
    {999999.0f, V::Counter, "$1000K"},
    {1250000.0f, V::Counter, "$1.2M"},
    {2.5f, V::Counter, "$2"},
    {3.5f, V::Counter, "$4"},
    {12.3f, V::Counter, "$12"},
    {-0.3f, V::Counter, "$0"},
    {-1500.0f, V::Counter, "$-1500"},
    {1e12f, V::Counter, "$1000000M"},
    // Revenue.
    {1500.0f, V::Rate, "$2K/s"},
    {2500.0f, V::Rate, "$2K/s"},
    {12345.0f, V::Rate, "$12K/s"},
    {0.0f, V::Rate, "$0/s"},
    {999.5f, V::Rate, "$1000/s"},
    {1250000.0f, V::Rate, "$1.2M/s"},
    // Unlock prices.
    {1234.5f, V::UnlockPrice, " $1.234K"},
    {12.3456f, V::UnlockPrice, " $12.346"},
    {1250000000.0f, V::UnlockPrice, " $1.2B"},
    {0.0f, V::UnlockPrice, "Unlock"},
    {0.0004f, V::UnlockPrice, " $0"},
    {1250000.0f, V::UnlockPrice, " $1.2M"},
    // Upgrade, line upgrade and reward amounts.
    {12.5f, V::UpgradePrice, "$12"},
    {1350.0f, V::UpgradePrice, "$1.4K"},
    {12.3456f, V::LineUpgradePrice, "$12.346"},
    {1250.0f, V::LineUpgradePrice, "$1.2K"},
    {7.5f, V::Reward, "8"},
    {1250.0f, V::Reward, "1.2K"},
    {2500000.0f, V::Reward, "2.5M"},
    // Around a thousand.
    {999.999f, V::Counter, "$1000"},
    {999.999f, V::Rate, "$1000/s"},
    {999.999f, V::UnlockPrice, " $999.999"},
    {999.999f, V::UpgradePrice, "$1000"},
    {999.999f, V::LineUpgradePrice, "$999.999"},
    {999.999f, V::Reward, "1000"},
    {1000.0f, V::Counter, "$1K"},
    {1000.0f, V::Rate, "$1K/s"},
    {1000.0f, V::UnlockPrice, " $1K"},
    {1000.0f, V::UpgradePrice, "$1K"},
    {1000.0f, V::LineUpgradePrice, "$1K"},
    {1000.0f, V::Reward, "1K"},
    // Around a million.
    {999999.9f, V::Counter, "$1000K"},
    {999999.9f, V::Rate, "$1000K/s"},
    {999999.9f, V::UnlockPrice, " $1000K"},
    {999999.9f, V::UpgradePrice, "$1000K"},
    {999999.9f, V::LineUpgradePrice, "$1000K"},
    {999999.9f, V::Reward, "1000K"},
    {1e6f, V::Counter, "$1M"},
    {1e6f, V::Rate, "$1M/s"},
    {1e6f, V::UnlockPrice, " $1M"},
    {1e6f, V::UpgradePrice, "$1M"},
    {1e6f, V::LineUpgradePrice, "$1M"},
    {1e6f, V::Reward, "1M"},
    // Around a billion: only unlock prices have a "B".
    {kBelowBillion, V::Counter, "$1000M"},
    {kBelowBillion, V::Rate, "$1000M/s"},
    {kBelowBillion, V::UnlockPrice, " $1000M"},
    {kBelowBillion, V::UpgradePrice, "$1000M"},
    {kBelowBillion, V::LineUpgradePrice, "$1000M"},
    {kBelowBillion, V::Reward, "1000M"},
    {999999999.0f, V::UnlockPrice, " $1B"},  // rounds to 1e9 as a float
    {1e9f, V::Counter, "$1000M"},
    {1e9f, V::Rate, "$1000M/s"},
    {1e9f, V::UnlockPrice, " $1B"},
    {1e9f, V::UpgradePrice, "$1000M"},
    {1e9f, V::LineUpgradePrice, "$1000M"},
    {1e9f, V::Reward, "1000M"},
};

TEST(MoneyFormatTest, EveryVariantWritesTheAmountsAsThePlayerReadsThem) {
    // The string starts longer than the expected texts, so anything left over from its old
    // contents would show.
    std::string reused = "a longer text left from an earlier frame";
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.amount << " variant " << int(c.variant));
        EXPECT_EQ(FormatMoney(c.amount, c.variant), c.text);
        // Both overloads have to give the same text for the same amount.
        FormatMoney(c.amount, c.variant, reused);
        EXPECT_EQ(reused, c.text);
    }
}

// The notation is not an argument of FormatMoney, so a test has to set it before formatting the
// amount.
struct NotationCase {
    MoneyNotation notation;
    float amount;
    V variant;
    const char* text;
};

// The balance the issue saw at the end of a day (5.55e10), and the edges of the notations.
const NotationCase kNotationCases[] = {
    {MoneyNotation::Standard, 5.5506e10f, V::Counter, "$55506M"},
    {MoneyNotation::Letters, 5.5506e10f, V::Counter, "$55.5B"},
    {MoneyNotation::Scientific, 5.5506e10f, V::Counter, "$5.55e10"},
    {MoneyNotation::Letters, 5.6e10f, V::Counter, "$56B"},
    {MoneyNotation::Scientific, 5.6e10f, V::Counter, "$5.6e10"},
    {MoneyNotation::Letters, 5.6e10f, V::Rate, "$56B/s"},
    {MoneyNotation::Letters, 5.6e10f, V::UnlockPrice, " $56B"},
    {MoneyNotation::Letters, 5.6e10f, V::Reward, "56B"},
    {MoneyNotation::Scientific, 5.6e10f, V::Reward, "5.6e10"},
    {MoneyNotation::Scientific, 1e9f, V::Counter, "$1e9"},
    {MoneyNotation::Letters, 1e9f, V::Counter, "$1B"},
    {MoneyNotation::Letters, 2.5e12f, V::Counter, "$2.5T"},
    {MoneyNotation::Letters, 1e15f, V::Counter, "$1aa"},
    {MoneyNotation::Letters, 3.2e18f, V::Counter, "$3.2ab"},
    {MoneyNotation::Letters, 1e30f, V::Counter, "$1af"},
    // Below a billion every notation is the standard one.
    {MoneyNotation::Letters, kBelowBillion, V::Counter, "$1000M"},
    {MoneyNotation::Scientific, kBelowBillion, V::Rate, "$1000M/s"},
    {MoneyNotation::Letters, 1250.0f, V::Counter, "$1.2K"},
    {MoneyNotation::Scientific, 0.0f, V::UnlockPrice, "Unlock"},
    {MoneyNotation::Scientific, -5e10f, V::Counter, "$-49999998976"},
};

// Restores the standard notation after each test. The setting is global, and the tables that
// expect "$1000M" would fail if another notation were left behind.
class MoneyNotationTest : public ::testing::Test {
  protected:
    void TearDown() override { SetMoneyNotation(MoneyNotation::Standard); }
};

// With letters, 5.5506e10 is 55.506 billion and gives "$55.5B"; scientific keeps up to two
// decimals, "$5.55e10", and drops trailing zeros, "$5.6e10". After T the letters go on in steps of
// a thousand: aa at 1e15, ab at 1e18 and so on to af at 1e30. Negative amounts stay in plain
// digits, and -5e10 prints as -49999998976 because that is the nearest float.
TEST_F(MoneyNotationTest, BigAmountsFollowTheNotationAndSmallOnesStayAsTheyWere) {
    for (const NotationCase& c : kNotationCases) {
        SCOPED_TRACE(testing::Message() << c.amount << " notation " << int(c.notation));
        SetMoneyNotation(c.notation);
        EXPECT_EQ(FormatMoney(c.amount, c.variant), c.text);
    }
}

TEST_F(MoneyNotationTest, AChangeIsCountedSoKeptTextsAreWrittenAgain) {
    const unsigned before = MoneyNotationChanges();
    // Setting the notation already in use must not count as a change. This relies on Standard
    // being current when the test begins.
    SetMoneyNotation(MoneyNotation::Standard);
    EXPECT_EQ(MoneyNotationChanges(), before);
    SetMoneyNotation(MoneyNotation::Letters);
    EXPECT_EQ(MoneyNotationChanges(), before + 1);
    EXPECT_EQ(CurrentMoneyNotation(), MoneyNotation::Letters);
}

// Switching the notation happens inside the counted part, so that must not allocate either.
TEST_F(MoneyNotationTest, NoNotationAllocatesWhenWritingIntoALabel) {
    std::string text;
    text.reserve(32);
    testsupport::AllocationCounter::start();
    for (const NotationCase& c : kNotationCases) {
        SetMoneyNotation(c.notation);
        FormatMoney(c.amount, c.variant, text);
    }
    EXPECT_EQ(testsupport::AllocationCounter::stop(), 0);
}

// The digits are the fewest that identify the float, so 12.346f prints as "12.346" without the
// tail its double value would have. A million is written out without an exponent, and negative
// zero loses its sign.
TEST(MoneyFormatTest, NumbersInTheirShortestForm) {
    const std::pair<float, const char*> cases[] = {
        {4.0f, "4"},       {7.5f, "7.5"}, {0.1f, "0.1"},    {12.346f, "12.346"},
        {1e6f, "1000000"}, {-0.0f, "0"},  {-2.25f, "-2.25"}};
    for (const auto& [x, text] : cases) {
        // The "$" put in first must survive, since AppendNumber adds to the string and does not
        // replace it.
        std::string out = "$";
        AppendNumber(out, x);
        EXPECT_EQ(out, std::string("$") + text);
    }
}

TEST(MoneyFormatTest, WritingIntoALabelReusesItsCapacity) {
    std::string text;
    // Room is reserved before counting starts, so an allocation counted later would come from the
    // formatting itself.
    text.reserve(32);
    testsupport::AllocationCounter::start();
    for (const Case& c : kCases) FormatMoney(c.amount, c.variant, text);
    EXPECT_EQ(testsupport::AllocationCounter::stop(), 0);
}

}  // namespace
