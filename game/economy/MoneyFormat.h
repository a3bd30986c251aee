#pragma once
// Money amounts as the player reads them ("$1.2K", "$2K/s", " $1.234K").
// - The tier is chosen on the unrounded amount, largest first (v >= 1e9, 1e6, 1e3), so rounding
//   can carry a number to 1000 without changing its suffix: 999999 is "$1000K".
// - Rounding is half to even on the single-precision value (12.5 gives 12, 13.5 gives 14).
// - Numbers are written in the shortest form that reads back as the same float, without
//   exponent or digit grouping: 1 is "1", 12.5 is "12.5".
// - The writing forms assign into the caller's string and reuse its capacity: labels are
//   refreshed every frame.
#include <cstdint>
#include <string>

enum class MoneyVariant : std::uint8_t {
    Counter,           // balance: "$" n [K|M]
    Rate,              // revenue: "$" n [K|M] "/s", thousands shown whole
    UnlockPrice,       // unlock buttons: " $" n [K|M|B], three decimals; 0 is "Unlock"
    UpgradePrice,      // machine and delivery upgrades: "$" n [K|M]
    LineUpgradePrice,  // line upgrades: "$" n [K|M], three decimals below a thousand
    Reward,            // reward amounts: n [K|M], no currency sign
};

// How amounts of a billion and more are written, a setting of the player's. Standard is the
// table above; Letters writes v / 1e9 "B", then "T", "aa", "ab", ... a thousand times each, one
// decimal; Scientific writes three significant digits and the exponent ("5.55e10"). Below a
// billion every notation writes the standard text. Affixes ("$", " $", "/s") stay.
enum class MoneyNotation : std::uint8_t { Standard = 0, Letters = 1, Scientific = 2 };
void SetMoneyNotation(MoneyNotation notation);
MoneyNotation CurrentMoneyNotation();
// Grows at each change of the notation: a label that keeps its text knows to write it again.
unsigned MoneyNotationChanges();

void FormatMoney(float v, MoneyVariant variant, std::string& out);
std::string FormatMoney(float v, MoneyVariant variant);

// Appends the shortest text of x (4 gives "4", 7.5 gives "7.5"); -0 is written "0".
void AppendNumber(std::string& out, float x);
