#include "game/economy/MoneyFormat.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

enum class Rounding : std::uint8_t { Whole, OneDecimal, ThreeDecimals };

struct Tier {
    float unit;
    const char* suffix;
    Rounding rounding;
};

// Tiers of one variant, largest first; the last one (unit 1) takes whatever is left.
struct Tiers {
    Tier billions, millions, thousands, units;
};

constexpr Tier kNone{0.0f, "", Rounding::Whole};  // a variant without this tier
constexpr Tier kB1{1e9f, "B", Rounding::OneDecimal};
constexpr Tier kM1{1e6f, "M", Rounding::OneDecimal};
constexpr Tier kK0{1e3f, "K", Rounding::Whole};
constexpr Tier kK1{1e3f, "K", Rounding::OneDecimal};
constexpr Tier kK3{1e3f, "K", Rounding::ThreeDecimals};
constexpr Tier kUnit0{1.0f, "", Rounding::Whole};
constexpr Tier kUnit3{1.0f, "", Rounding::ThreeDecimals};

// Indexed by MoneyVariant.
constexpr Tiers kTiers[] = {
    {kNone, kM1, kK1, kUnit0},  // Counter
    {kNone, kM1, kK0, kUnit0},  // Rate
    {kB1, kM1, kK3, kUnit3},    // UnlockPrice
    {kNone, kM1, kK1, kUnit0},  // UpgradePrice
    {kNone, kM1, kK1, kUnit3},  // LineUpgradePrice
    {kNone, kM1, kK1, kUnit0},  // Reward
};

const Tier& pick(const Tiers& t, float v) {
    if (t.billions.unit > 0.0f && v >= t.billions.unit) return t.billions;
    if (v >= t.millions.unit) return t.millions;
    if (v >= t.thousands.unit) return t.thousands;
    return t.units;
}

// Every step stays in float: the rounding is defined on the single-precision value.
float scaleAndRound(float v, const Tier& tier) {
    const float scaled = v / tier.unit;
    switch (tier.rounding) {
        case Rounding::Whole:
            return std::nearbyint(scaled);
        case Rounding::OneDecimal:
            return std::nearbyint(scaled * 10.0f) / 10.0f;
        case Rounding::ThreeDecimals:
            return std::nearbyint(scaled * 1000.0f) / 1000.0f;
    }
    return scaled;
}

// The one notation every label follows; the settings set it.
MoneyNotation gNotation = MoneyNotation::Standard;
unsigned gNotationChanges = 0;

// "B", "T", then two letters: "aa" for 1e15, "ab" for 1e18, ... "zz"; past that the last.
void appendLetters(std::string& out, float v) {
    int group = 0;  // thousands past a billion
    float scaled = v / 1e9f;
    while (scaled >= 1000.0f && group < 2 + 26 * 26 - 1) {
        scaled /= 1000.0f;
        ++group;
    }
    AppendNumber(out, std::nearbyint(scaled * 10.0f) / 10.0f);
    if (group == 0) {
        out.push_back('B');
    } else if (group == 1) {
        out.push_back('T');
    } else {
        const int i = group - 2;
        out.push_back(static_cast<char>('a' + i / 26));
        out.push_back(static_cast<char>('a' + i % 26));
    }
}

void appendScientific(std::string& out, float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 2);
    // "5.55e+10" is written "5.55e10"; a mantissa's trailing zeros go ("1.00e+09" is "1e9").
    std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const auto e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    while (mantissa.ends_with('0')) mantissa.remove_suffix(1);
    if (mantissa.ends_with('.')) mantissa.remove_suffix(1);
    out.append(mantissa);
    out.push_back('e');
    std::string_view exponent = text.substr(e + 1);
    if (exponent.starts_with('+')) exponent.remove_prefix(1);
    if (exponent.starts_with('-')) {
        out.push_back('-');
        exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent.starts_with('0')) exponent.remove_prefix(1);
    out.append(exponent);
}

}  // namespace

void SetMoneyNotation(MoneyNotation notation) {
    if (notation == gNotation) return;
    gNotation = notation;
    ++gNotationChanges;
}

unsigned MoneyNotationChanges() {
    return gNotationChanges;
}

MoneyNotation CurrentMoneyNotation() {
    return gNotation;
}

void AppendNumber(std::string& out, float x) {
    if (x == 0.0f) x = 0.0f;  // no "-0" on screen
    char buf[64];
    // Fixed notation keeps whole millions as digits ("1000000", not "1e+06"); past 1e15 the
    // digits say nothing and the exponent form is shorter.
    const auto r = std::fabs(x) < 1e15f
                       ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed)
                       : std::to_chars(buf, buf + sizeof buf, x);
    out.append(buf, r.ptr);
}

void FormatMoney(float v, MoneyVariant variant, std::string& out) {
    if (variant == MoneyVariant::UnlockPrice && v == 0.0f) {
        out.assign("Unlock");
        return;
    }
    const bool big = gNotation != MoneyNotation::Standard && std::isfinite(v) && v >= 1e9f;
    switch (variant) {
        case MoneyVariant::UnlockPrice:
            out.assign(" $");
            break;
        case MoneyVariant::Reward:
            out.clear();
            break;
        default:
            // Not assign("$"): GCC 12 at -O3 warns falsely on a one-character replace.
            out.clear();
            out.push_back('$');
            break;
    }
    if (big && gNotation == MoneyNotation::Letters) {
        appendLetters(out, v);
    } else if (big) {
        appendScientific(out, v);
    } else {
        const Tier& tier = pick(kTiers[static_cast<std::size_t>(variant)], v);
        AppendNumber(out, scaleAndRound(v, tier));
        out.append(tier.suffix);
    }
    if (variant == MoneyVariant::Rate) out.append("/s");
}

std::string FormatMoney(float v, MoneyVariant variant) {
    std::string out;
    FormatMoney(v, variant, out);
    return out;
}
