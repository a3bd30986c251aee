#include "game/economy/MoneyFormat.h"

#include <charconv>
#include <cmath>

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

}  // namespace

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
    const Tier& tier = pick(kTiers[static_cast<std::size_t>(variant)], v);
    const float number = scaleAndRound(v, tier);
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
    AppendNumber(out, number);
    out.append(tier.suffix);
    if (variant == MoneyVariant::Rate) out.append("/s");
}

std::string FormatMoney(float v, MoneyVariant variant) {
    std::string out;
    FormatMoney(v, variant, out);
    return out;
}
